/*
 * Keeps a grid of walkable cells over a floor rectangle and finds paths on it with jump point
 * search, a form of A* that queues only cells where a shortest path may turn. Changes to the area
 * or the obstacles just mark the grid dirty; the public queries call EnsureBaked before they read
 * it. A bake blocks cells first, then labels connected regions and precomputes straight jumps,
 * since both read walkable_. FindPath snaps the ends to walkable cells, tries a straight line, and
 * otherwise searches and shortens the result. While cols_ is 0, nothing is walkable.
 */
#include "platform/navigation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/collider.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace sr {

namespace {

constexpr float kSqrt2 = 1.41421356f;
// Slack for rounding, used in the cell counts, in the agent radius test and when two corners
// coincide.
constexpr float kEpsilon = 1e-4f;
constexpr int kMaxSide = static_cast<int>(Navigation::kMaxCells);

// Octile distance in cells: the exact cost of an unobstructed 8-way walk.
float Octile(int dx, int dz) {
  dx = std::abs(dx);
  dz = std::abs(dz);
  // Each diagonal step replaces two straight ones. For 5 by 2 cells this is 7 - 0.586 * 2 = 5.83,
  // the same as 3 straight and 2 diagonal steps.
  return static_cast<float>(dx + dz) + (kSqrt2 - 2.0f) * static_cast<float>(std::min(dx, dz));
}

}  // namespace

// ------------------------------------------------------------------ NavArea

void NavArea::OnEnable() {
  Navigation& nav = GetWorld().Service<Navigation>();
  nav.SetArea(settings);
  // Must come after SetArea, which resets the owner to null.
  nav.areaOwner_ = this;
}

void NavArea::OnDisable() {
  Navigation& nav = GetWorld().Service<Navigation>();
  // Only the owner may clear the area. If area A is enabled and then B, switching A off leaves B's
  // area in place.
  if (nav.areaOwner_ == this) nav.ClearArea();
}

// --------------------------------------------------------------- Navigation

Navigation::Navigation(World& world) : world_(world) {}

void Navigation::SetArea(const NavSettings& settings) {
  settings_ = settings;
  // Keeps the later divisions by the cell size away from zero. A NaN passes through max unchanged
  // and is turned down by Usable.
  settings_.cellSize = std::max(settings_.cellSize, 0.01f);
  hasArea_ = true;
  areaOwner_ = nullptr;
  dirty_ = true;
}

bool Navigation::Usable(const NavSettings& s) {
  for (float v : {s.minX, s.minZ, s.maxX, s.maxZ, s.floorY, s.cellSize, s.agentRadius, s.agentHeight})
    if (!std::isfinite(v)) return false;
  if (!(s.cellSize >= 0.01f)) return false;
  // The counts are doubles so that a huge area can be compared with kMaxCells without overflowing
  // an int. An inverted rectangle gives a count of 0 or less, which is raised to 1.
  const double cols = std::ceil((static_cast<double>(s.maxX) - s.minX) / s.cellSize);
  const double rows = std::ceil((static_cast<double>(s.maxZ) - s.minZ) / s.cellSize);
  return std::max(cols, 1.0) * std::max(rows, 1.0) <= static_cast<double>(kMaxCells);
}

void Navigation::ClearArea() {
  hasArea_ = false;
  areaOwner_ = nullptr;
  dirty_ = true;
}

void Navigation::SetExtraObstacles(std::vector<NavBox> boxes) {
  extra_ = std::move(boxes);
  dirty_ = true;
}

void Navigation::EnsureBaked() {
  // Colliders come and go all the time (boxes, customers); only a change in
  // the obstacles themselves is worth a new bake.
  if (const Physics* physics = world_.FindService<Physics>();
      physics && physics->ColliderVersion() != collidersSeen_) {
    // Stored even if the boxes turn out to be the same, so one change of version leads to one
    // collection.
    collidersSeen_ = physics->ColliderVersion();
    std::vector<NavBox> boxes;
    CollectSceneObstacles(boxes);
    if (boxes != sceneBoxes_) {
      sceneBoxes_ = std::move(boxes);
      dirty_ = true;
    }
  }
  if (dirty_) Bake();
}

void Navigation::Bake() {
  // Cleared before the early returns, so a missing or unusable area is not baked again by every
  // query but waits for the next change.
  dirty_ = false;
  ++stats_.bakes;
  if (!hasArea_) {
    cols_ = rows_ = 0;
    walkable_.clear();
    return;
  }
  if (!Usable(settings_)) {
    cols_ = rows_ = 0;
    walkable_.clear();
    if (!unusableReported_)
      world_.GetLog().Error("Navigation: the area is not a finite rectangle of at most " +
                            std::to_string(kMaxCells) + " cells; nothing is walkable");
    unusableReported_ = true;
    return;
  }
  const float cs = settings_.cellSize;
  // The epsilon keeps a rounding error from adding a column: a ratio of 20.00001 gives 20, not 21.
  // A true fraction still rounds up, so 20.3 gives 21 and the last column reaches past maxX.
  cols_ = std::max(1, ClampToInt(std::ceil((settings_.maxX - settings_.minX) / cs - kEpsilon), 1, kMaxSide));
  rows_ = std::max(1, ClampToInt(std::ceil((settings_.maxZ - settings_.minZ) / cs - kEpsilon), 1, kMaxSide));
  const size_t n = static_cast<size_t>(cols_) * static_cast<size_t>(rows_);
  walkable_.assign(n, 1);
  // Stamp 0 means never visited, because Search raises search_ before it uses it.
  stamp_.assign(n, 0);
  g_.assign(n, 0.0f);
  parent_.assign(n, -1);
  closed_.assign(n, 0);
  search_ = 0;

  if (const Physics* physics = world_.FindService<Physics>()) {
    collidersSeen_ = physics->ColliderVersion();
    sceneBoxes_.clear();
    CollectSceneObstacles(sceneBoxes_);
  }
  for (const NavBox& b : extra_) Block(b);
  for (const NavBox& b : sceneBoxes_) Block(b);
  LabelRegions();
  PrecomputeJumps();
}

void Navigation::CollectSceneObstacles(std::vector<NavBox>& out) const {
  const Physics* physics = world_.FindService<Physics>();
  if (!physics) return;
  for (const Collider* c : physics->Colliders()) {
    if (!c->obstacle || c->isTrigger || !c->Enabled() || !c->ActiveInHierarchy()) continue;
    const Bounds b = c->WorldBounds();
    out.push_back({b.min, b.max});
  }
}

void Navigation::Block(const NavBox& box) {
  // Boxes lying on the floor (its own collider) or hanging above the agents
  // do not block.
  if (box.max.y <= settings_.floorY + 0.01f) return;
  if (box.min.y >= settings_.floorY + settings_.agentHeight) return;
  const float cs = settings_.cellSize, r = settings_.agentRadius;
  // Cells whose centre lies in the box grown by r, rounded at its corners.
  const int x0 = ClampToInt(std::ceil((box.min.x - r - settings_.minX) / cs - 0.5f), 0, cols_);
  // With minX 0, cells of 0.5, radius 0.25 and a box from x = 1 to 2, the columns are 1 to 4,
  // whose centres run from 0.75 to 2.25. The clamp limits differ on purpose: a box right of the
  // grid gives cols_ to cols_ - 1, one to the left gives 0 to -1, and both leave the loop empty.
  const int x1 = ClampToInt(std::floor((box.max.x + r - settings_.minX) / cs - 0.5f), -1, cols_ - 1);
  const int z0 = ClampToInt(std::ceil((box.min.z - r - settings_.minZ) / cs - 0.5f), 0, rows_);
  const int z1 = ClampToInt(std::floor((box.max.z + r - settings_.minZ) / cs - 0.5f), -1, rows_ - 1);
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      const Vec3 c = Centre(x, z);
      // Gap between the cell centre and the box on each axis, 0 within its span. With radius 0.25,
      // gaps of 0.2 and 0.2 give 0.08 against 0.0626, so the cell stays free although each gap
      // alone is within the radius.
      const float dx = std::max({box.min.x - c.x, 0.0f, c.x - box.max.x});
      const float dz = std::max({box.min.z - c.z, 0.0f, c.z - box.max.z});
      if (dx * dx + dz * dz <= r * r + kEpsilon) walkable_[static_cast<size_t>(Index(x, z))] = 0;
    }
  }
}

// A point outside the area is clamped to a border cell, so a caller that needs to know whether it
// was inside must test that itself, as IsWalkable does. The grid must have at least one cell.
Navigation::Cell Navigation::CellOf(const Vec3& p) const {
  const float cs = settings_.cellSize;
  return {ClampToInt(std::floor((p.x - settings_.minX) / cs), 0, cols_ - 1),
          ClampToInt(std::floor((p.z - settings_.minZ) / cs), 0, rows_ - 1)};
}

Vec3 Navigation::Centre(int x, int z) const {
  const float cs = settings_.cellSize;
  return {settings_.minX + (static_cast<float>(x) + 0.5f) * cs, settings_.floorY,
          settings_.minZ + (static_cast<float>(z) + 0.5f) * cs};
}

bool Navigation::IsWalkable(const Vec3& p) {
  EnsureBaked();
  if (cols_ == 0) return false;
  // Written so that NaN is outside too.
  if (!(p.x >= settings_.minX && p.z >= settings_.minZ && p.x <= settings_.maxX && p.z <= settings_.maxZ))
    return false;
  const Cell c = CellOf(p);
  return Walkable(c.x, c.z);
}

// Reads the grid as it is, so the caller must have called EnsureBaked. It fails only if no cell is
// walkable, since the rings grow until they cover the whole grid.
bool Navigation::NearestWalkableCell(const Vec3& p, Cell& out) const {
  if (cols_ == 0) return false;
  const Cell c = CellOf(p);
  if (Walkable(c.x, c.z)) {
    out = c;
    return true;
  }
  // Rings of growing Chebyshev radius around c. A cell in ring r is at least
  // r * cellSize - |p - centre(c)| from p, which bounds the search.
  const Vec3 cc = Centre(c.x, c.z);
  const float slack = std::hypot(p.x - cc.x, p.z - cc.z);
  float best = std::numeric_limits<float>::max();
  bool found = false;
  const int maxRing = std::max(cols_, rows_);
  for (int r = 1; r <= maxRing; ++r) {
    // The first hit need not be the nearest, because the rings are square. Seen from a cell
    // centre, a corner of ring 3 is 4.24 cells away but the middle of a side of ring 4 only 4, so
    // the search goes on until no further ring can hold a closer cell.
    if (found && static_cast<float>(r) * settings_.cellSize - slack > best) break;
    for (int dz = -r; dz <= r; ++dz) {
      const bool edge = dz == -r || dz == r;
      // The first and last rows of a ring are walked in full. The rows between have only their two
      // ends on the ring, and a step of 2 * r goes from one to the other: -2, then 2 for r = 2.
      for (int dx = -r; dx <= r; dx += edge ? 1 : 2 * r) {
        const int x = c.x + dx, z = c.z + dz;
        if (!Walkable(x, z)) continue;
        const Vec3 q = Centre(x, z);
        const float d = std::hypot(p.x - q.x, p.z - q.z);
        if (d < best) {
          best = d;
          out = {x, z};
          found = true;
        }
      }
    }
  }
  return found;
}

bool Navigation::NearestWalkable(const Vec3& p, Vec3& out) {
  EnsureBaked();
  if (IsWalkable(p)) {
    // A point already on walkable floor keeps its exact x and z; any other is replaced by a cell
    // centre.
    out = {p.x, settings_.floorY, p.z};
    return true;
  }
  Cell c;
  if (!NearestWalkableCell(p, c)) return false;
  out = Centre(c.x, c.z);
  return true;
}

bool Navigation::LineOfSight(const Vec3& a, const Vec3& b) {
  EnsureBaked();
  if (cols_ == 0 || !IsWalkable(a) || !IsWalkable(b)) return false;
  const float cs = settings_.cellSize;
  // Divided by the cell size so that cell borders fall on whole numbers, as Segment expects.
  return Segment((a.x - settings_.minX) / cs, (a.z - settings_.minZ) / cs, (b.x - settings_.minX) / cs,
                 (b.z - settings_.minZ) / cs);
}

// Walks the cells the segment crosses (grid units), in order. Passing
// exactly through a cell corner touches both side cells, so a line never
// slips between two diagonal blocked cells.
bool Navigation::Segment(float ax, float az, float bx, float bz) const {
  int x = ClampToInt(std::floor(ax), 0, cols_ - 1);
  int z = ClampToInt(std::floor(az), 0, rows_ - 1);
  const int ex = ClampToInt(std::floor(bx), 0, cols_ - 1);
  const int ez = ClampToInt(std::floor(bz), 0, rows_ - 1);
  if (!Walkable(x, z)) return false;
  const float dx = bx - ax, dz = bz - az;
  const int sx = dx > 0 ? 1 : -1, sz = dz > 0 ? 1 : -1;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  // The position on the segment runs from 0 at a to 1 at b. tdx is the share that one column
  // takes, and tx the value at which the next column border is crossed: from ax = 0.5 to bx = 4.5,
  // tdx is 0.25 and tx starts at 0.125. An axis without movement gets infinity, so the other axis
  // is chosen.
  const float tdx = dx != 0 ? 1.0f / std::abs(dx) : kInf;
  const float tdz = dz != 0 ? 1.0f / std::abs(dz) : kInf;
  float tx = dx > 0   ? (static_cast<float>(x + 1) - ax) * tdx
             : dx < 0 ? (ax - static_cast<float>(x)) * tdx
                      : kInf;
  float tz = dz > 0   ? (static_cast<float>(z + 1) - az) * tdz
             : dz < 0 ? (az - static_cast<float>(z)) * tdz
                      : kInf;
  // Counts the cell borders still to cross instead of comparing tx and tz with 1, so rounding in
  // them cannot keep the walk going past the end. A step through a corner crosses two.
  for (int left = std::abs(ex - x) + std::abs(ez - z); left > 0;) {
    if (std::abs(tx - tz) < 1e-5f) {
      if (!Walkable(x + sx, z) || !Walkable(x, z + sz)) return false;
      x += sx;
      z += sz;
      tx += tdx;
      tz += tdz;
      left -= 2;
    } else if (tx < tz) {
      x += sx;
      tx += tdx;
      --left;
    } else {
      z += sz;
      tz += tdz;
      --left;
    }
    if (!Walkable(x, z)) return false;
  }
  return true;
}

// Flood fill from each cell that has no label yet. It moves by the same rule as the search,
// diagonally only when both side cells are free, so two cells share a label exactly when Search
// can join them. FindPath relies on this.
void Navigation::LabelRegions() {
  region_.assign(walkable_.size(), -1);
  std::vector<int32_t> stack;
  int32_t label = 0;
  for (int32_t seed = 0; seed < static_cast<int32_t>(walkable_.size()); ++seed) {
    if (!walkable_[static_cast<size_t>(seed)] || region_[static_cast<size_t>(seed)] >= 0) continue;
    region_[static_cast<size_t>(seed)] = label;
    stack.push_back(seed);
    while (!stack.empty()) {
      const int32_t c = stack.back();
      stack.pop_back();
      const int x = c % cols_, z = c / cols_;
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx) {
          if (!Walkable(x + dx, z + dz)) continue;
          if (dx && dz && (!Walkable(x + dx, z) || !Walkable(x, z + dz))) continue;
          int32_t& r = region_[static_cast<size_t>(Index(x + dx, z + dz))];
          if (r < 0) {
            // Labelled when pushed rather than when popped, so a cell enters the stack only once.
            r = label;
            stack.push_back(Index(x + dx, z + dz));
          }
        }
    }
    ++label;
  }
}

// Scans the whole grid for the cell of the start's region that is nearest to the point. The start
// belongs to its own region, so there is a result even if no other cell does.
Navigation::Cell Navigation::ClosestInRegion(Cell start, const Vec3& point) const {
  const int32_t region = region_[static_cast<size_t>(Index(start.x, start.z))];
  const Vec3 from = Centre(start.x, start.z);
  Cell best = start;
  float bestDistance = std::numeric_limits<float>::max(), bestFromStart = 0.0f;
  for (int z = 0; z < rows_; ++z)
    for (int x = 0; x < cols_; ++x) {
      if (region_[static_cast<size_t>(Index(x, z))] != region) continue;
      const Vec3 c = Centre(x, z);
      const float d = (c.x - point.x) * (c.x - point.x) + (c.z - point.z) * (c.z - point.z);
      const float s = (c.x - from.x) * (c.x - from.x) + (c.z - from.z) * (c.z - from.z);
      // Distances are squared. Those within 1e-6 of each other count as equal, and the cell nearer
      // the start wins, which avoids a needless detour to an equally good one.
      if (d < bestDistance - 1e-6f || (d <= bestDistance + 1e-6f && s < bestFromStart)) {
        bestDistance = d;
        bestFromStart = s;
        best = {x, z};
      }
    }
  return best;
}

namespace {

// Gives the slot of a direction within a cell's four jump entries: +x, -x, +z, -z. One of dx and
// dz must be 0, since dx is looked at first.
int DirectionIndex(int dx, int dz) { return dx > 0 ? 0 : dx < 0 ? 1 : dz > 0 ? 2 : 3; }

}  // namespace

// For each straight direction, sweeps every line against the direction so
// that each cell learns the distance to the next jump point (a cell beside
// which an obstacle ends, a forced neighbour) or to the wall.
void Navigation::PrecomputeJumps() {
  // A positive entry k means that a jump point lies k cells ahead. Zero or a negative entry means
  // that a wall comes after -k free cells.
  jumps_.assign(walkable_.size() * 4, 0);
  // A side cell is free while the one behind it is blocked, so an obstacle ends here and a
  // shortest path may turn around it.
  const auto forced = [this](int x, int z, int dx, int dz) {
    if (dx)
      return (Walkable(x, z - 1) && !Walkable(x - dx, z - 1)) ||
             (Walkable(x, z + 1) && !Walkable(x - dx, z + 1));
    return (Walkable(x - 1, z) && !Walkable(x - 1, z - dz)) ||
           (Walkable(x + 1, z) && !Walkable(x + 1, z - dz));
  };
  const auto sweep = [&](int x, int z, int dx, int dz, int count) {
    const int dir = DirectionIndex(dx, dz);
    for (int i = 0; i < count; ++i, x -= dx, z -= dz) {
      const int nx = x + dx, nz = z + dz;
      int16_t& out = jumps_[4 * static_cast<size_t>(Index(x, z)) + static_cast<size_t>(dir)];
      if (!Walkable(nx, nz)) {
        out = 0;
      } else if (forced(nx, nz, dx, dz)) {
        out = 1;
      } else {
        // The sweep filled the cell ahead one step earlier, so its entry only has to grow by one
        // away from zero. Before a wall with nothing beside the row, the entries run 0, -1, -2,
        // -3; behind a jump point they run 1, 2, 3.
        const int16_t next = jumps_[4 * static_cast<size_t>(Index(nx, nz)) + static_cast<size_t>(dir)];
        out = static_cast<int16_t>(next > 0 ? next + 1 : next - 1);
      }
    }
  };
  for (int z = 0; z < rows_; ++z) {
    sweep(cols_ - 1, z, 1, 0, cols_);
    sweep(0, z, -1, 0, cols_);
  }
  for (int x = 0; x < cols_; ++x) {
    sweep(x, rows_ - 1, 0, 1, rows_);
    sweep(x, 0, 0, -1, rows_);
  }
}

int32_t Navigation::StraightJump(int x, int z, int dx, int dz, Cell goal) const {
  const int k = jumps_[4 * static_cast<size_t>(Index(x, z)) + static_cast<size_t>(DirectionIndex(dx, dz))];
  const int reach = k > 0 ? k : -k;
  // The goal on the way, before the jump point or the wall.
  const int along = dx ? (goal.x - x) * dx : (goal.z - z) * dz;
  const bool inLine = dx ? goal.z == z : goal.x == x;
  // The table knows nothing of the goal, so it is checked here. With an entry of -3 and the goal 2
  // cells ahead in line, the goal is returned; without it, the same entry gives -1, as there is
  // only a wall to run into.
  if (inLine && along > 0 && along <= reach) return Index(goal.x, goal.z);
  return k > 0 ? Index(x + dx * k, z + dz * k) : -1;
}

// Walks from (x, z) in direction (dx, dz) until a cell that must be a turn
// of some shortest path: the goal, a cell beside which an obstacle ends
// (a forced neighbour), or, going diagonally, a cell from which a straight
// walk meets one. Diagonal steps need both side cells free.
int32_t Navigation::Jump(int x, int z, int dx, int dz, Cell goal) const {
  if (!dx || !dz) return StraightJump(x, z, dx, dz, goal);
  for (;;) {
    if (!Walkable(x + dx, z) || !Walkable(x, z + dz)) return -1;
    x += dx;
    z += dz;
    if (!Walkable(x, z)) return -1;
    // Both straight checks are table lookups, so a diagonal run costs no more than its own number
    // of steps.
    if ((x == goal.x && z == goal.z) || StraightJump(x, z, dx, 0, goal) >= 0 ||
        StraightJump(x, z, 0, dz, goal) >= 0)
      return Index(x, z);
  }
}

void Navigation::Search(Cell start, Cell goal) {
  // Raising search_ makes the g_, parent_ and closed_ values of earlier searches invalid without
  // clearing the arrays, because an entry counts only when its stamp equals search_. After a wrap,
  // old stamps could match again.
  if (++search_ == 0) {  // the stamps wrapped: forget them all
    std::fill(stamp_.begin(), stamp_.end(), 0u);
    search_ = 1;
  }
  ++stats_.searches;
  open_.clear();
  // Lowest f first; on equal f the deeper node.
  const auto worse = [](const Open& a, const Open& b) { return a.f > b.f || (a.f == b.f && a.g < b.g); };
  const auto visit = [&](int32_t cell, float g, int32_t parent) {
    const size_t i = static_cast<size_t>(cell);
    // A cell is skipped if it is closed or already has a cost at least as low. Otherwise it is
    // pushed again, as the heap cannot update an entry in place: after costs 7 and then 5, the 5
    // is popped first and the 7 is dropped later as stale.
    if (stamp_[i] == search_ && (closed_[i] || g >= g_[i])) return;
    stamp_[i] = search_;
    g_[i] = g;
    parent_[i] = parent;
    closed_[i] = 0;
    open_.push_back({g + Octile(goal.x - cell % cols_, goal.z - cell / cols_), g, cell});
    std::push_heap(open_.begin(), open_.end(), worse);
  };
  const int32_t goalIndex = Index(goal.x, goal.z);
  visit(Index(start.x, start.z), 0.0f, -1);

  struct Dir {
    int dx, dz;
  };
  Dir dirs[8];
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), worse);
    const Open o = open_.back();
    open_.pop_back();
    const size_t oc = static_cast<size_t>(o.cell);
    if (closed_[oc] || o.g > g_[oc]) continue;  // a stale entry
    closed_[oc] = 1;
    ++stats_.cellsExpanded;
    // Octile never overestimates, so the cost of the goal is final when it is popped, but not yet
    // when it is first pushed.
    if (o.cell == goalIndex) break;

    // Neighbours worth a jump: all free ones at the start; else those the
    // move that led here could not have reached more cheaply another way.
    const int x = o.cell % cols_, z = o.cell / cols_;
    int n = 0;
    const int32_t parent = parent_[oc];
    if (parent < 0) {
      for (int dz = -1; dz <= 1; ++dz)
        for (int dx = -1; dx <= 1; ++dx)
          if ((dx || dz) && Walkable(x + dx, z + dz) &&
              (!dx || !dz || (Walkable(x + dx, z) && Walkable(x, z + dz))))
            dirs[n++] = {dx, dz};
    } else {
      const int px = parent % cols_, pz = parent / cols_;
      // A jump may span many cells, so only the signs matter: from parent (2, 3) to (6, 7) the
      // direction is (1, 1).
      const int dx = (x > px) - (x < px), dz = (z > pz) - (z < pz);
      if (dx && dz) {
        const bool along = Walkable(x, z + dz), across = Walkable(x + dx, z);
        if (along) dirs[n++] = {0, dz};
        if (across) dirs[n++] = {dx, 0};
        if (along && across) dirs[n++] = {dx, dz};
      } else if (dx) {
        // Going straight, the side cells are tried as well. Corners may not be cut, so a path
        // around the end of an obstacle first has to step sideways here.
        const bool next = Walkable(x + dx, z), up = Walkable(x, z + 1), down = Walkable(x, z - 1);
        if (next) dirs[n++] = {dx, 0};
        if (next && up) dirs[n++] = {dx, 1};
        if (next && down) dirs[n++] = {dx, -1};
        if (up) dirs[n++] = {0, 1};
        if (down) dirs[n++] = {0, -1};
      } else {
        const bool next = Walkable(x, z + dz), right = Walkable(x + 1, z), left = Walkable(x - 1, z);
        if (next) dirs[n++] = {0, dz};
        if (next && right) dirs[n++] = {1, dz};
        if (next && left) dirs[n++] = {-1, dz};
        if (right) dirs[n++] = {1, 0};
        if (left) dirs[n++] = {-1, 0};
      }
    }
    for (int i = 0; i < n; ++i) {
      const int32_t jp = Jump(x, z, dirs[i].dx, dirs[i].dz, goal);
      if (jp < 0) continue;
      // The jump ran in one direction over free cells, so Octile is its exact cost: 3 diagonal
      // steps add 4.24.
      visit(jp, o.g + Octile(jp % cols_ - x, jp / cols_ - z), o.cell);
    }
  }

  cells_.clear();
  // Follows the parents back to the start, whose parent is -1. This needs a goal the search has
  // reached, so start and goal must be in the same region. The list holds the jump points, not the
  // cells between them.
  for (int32_t c = goalIndex; c >= 0; c = parent_[static_cast<size_t>(c)])
    cells_.push_back({c % cols_, c / cols_});
  std::reverse(cells_.begin(), cells_.end());
}

PathResult Navigation::FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) {
  corners.clear();
  ++stats_.queries;
  EnsureBaked();
  Cell goalCell, startCell;
  // Also the answer when the grid exists but all its cells are blocked. The corners are left
  // empty.
  if (cols_ == 0 || !NearestWalkableCell(to, goalCell) || !NearestWalkableCell(from, startCell))
    return PathResult::NoGrid;
  const float y = settings_.floorY;
  const Vec3 goal = IsWalkable(to) ? Vec3{to.x, y, to.z} : Centre(goalCell.x, goalCell.z);
  Vec3 origin{from.x, y, from.z};
  corners.push_back(origin);
  if (!IsWalkable(from)) {  // step back onto the grid first
    origin = Centre(startCell.x, startCell.z);
    corners.push_back(origin);
  }
  // A clear line skips the search altogether and yields two corners, or three if the start had to
  // step back onto the grid.
  if (LineOfSight(origin, goal)) {
    corners.push_back(goal);
    return PathResult::Complete;
  }

  // A walled-off destination: head for the closest cell that can be reached.
  const bool reached = region_[static_cast<size_t>(Index(startCell.x, startCell.z))] ==
                       region_[static_cast<size_t>(Index(goalCell.x, goalCell.z))];
  // The region test must come before the search, which cannot cross between regions and would
  // leave the goal without a valid parent.
  if (!reached) goalCell = ClosestInRegion(startCell, to);
  Search(startCell, goalCell);
  // Waypoints: the jump points after the start, then the end.
  std::vector<Vec3>& points = scratchPoints_;
  points.clear();
  // Leaves out both ends: the start is already a corner, and the last cell is replaced by the
  // exact goal below. If start and goal share a cell, no point is added here.
  for (size_t i = 1; i + 1 < cells_.size(); ++i) points.push_back(Centre(cells_[i].x, cells_[i].z));
  points.push_back(reached ? goal : Centre(goalCell.x, goalCell.z));

  // String pulling: from each corner, go to the farthest waypoint in sight.
  Vec3 anchor = origin;
  for (size_t i = 0; i < points.size();) {
    // Point i is accepted without a sight test, so each round makes progress. If the anchor sees
    // points 0 and 1 but not 2, point 1 becomes a corner and the next round begins at 2.
    size_t j = i;
    while (j + 1 < points.size() && LineOfSight(anchor, points[j + 1])) ++j;
    corners.push_back(points[j]);
    anchor = points[j];
    i = j + 1;
  }
  // Happens when the object already stands at the end, for example at the centre of the closest
  // reachable cell.
  if (corners.size() >= 2 && glm::distance(corners[corners.size() - 2], corners.back()) < kEpsilon)
    corners.pop_back();
  return reached ? PathResult::Complete : PathResult::Partial;
}

// ------------------------------------------------------------ registration

SR_RECORD(NavSettings) {
  type.Field("minX", &NavSettings::minX)
      .Field("minZ", &NavSettings::minZ)
      .Field("maxX", &NavSettings::maxX)
      .Field("maxZ", &NavSettings::maxZ)
      .Field("floorY", &NavSettings::floorY)
      .Field("cellSize", &NavSettings::cellSize)
      .Field("agentRadius", &NavSettings::agentRadius)
      .Field("agentHeight", &NavSettings::agentHeight);
}

// OnEnable hands these settings to Navigation, which keeps its own copy.
SR_COMPONENT(NavArea) { type.Field("settings", &NavArea::settings); }

}  // namespace sr
