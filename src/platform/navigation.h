#pragma once
// Navigation: a walkable grid over the floor and shortest paths on it.
//
// The floor is the rectangle of a NavArea (min/max x and z, at floor height
// y), cut into square cells (0.25 by default). A cell is blocked when its
// centre lies within agentRadius of an obstacle box, seen from above; boxes
// come from the scene (solid colliders marked as obstacles) and from
// SetExtraObstacles. Paths are A* over the cells with diagonal moves (never
// squeezing between two blocked cells at a corner), then pulled tight by
// line of sight, so they are a few straight legs on the floor plane. The A*
// prunes its neighbours by jump points (the same shortest paths, a small
// fraction of the open-list work), and the bake labels connected regions so
// that an unreachable destination is known before searching.
//
// Rules:
// - The grid is baked lazily: on the first request after the area or the
//   obstacles changed. A NavArea switched on or off, SetExtraObstacles and a
//   changed set of scene obstacles (colliders added, removed or switched,
//   seen through Physics::ColliderVersion) count; an obstacle moved at run
//   time needs MarkDirty.
// - Scene obstacles are the enabled, solid (not trigger) colliders marked
//   `obstacle` on active objects, by their world bounds.
// - A destination off the grid or in a blocked cell is moved to the nearest
//   walkable cell. A start in a blocked cell leaves from the nearest
//   walkable one.
// - A destination that cannot be reached (walled off) gives a partial path to
//   the reachable cell closest to it; FindPath says so.
// - Without a NavArea nothing is walkable and FindPath returns NoGrid.
// - An area that is not a finite rectangle with a cell size from 0.01 up, or
//   that would need more than kMaxCells cells, counts as no area (and says
//   so in the log once): a typo in a size must not take the machine's memory.
//
//   Object& floor = world.CreateObject("Floor");
//   floor.Add<NavArea>(NavSettings{.minX = -8, .minZ = -6, .maxX = 8, .maxZ = 6});
//   std::vector<Vec3> corners;
//   world.Service<Navigation>().FindPath(from, to, corners);
#include <cstdint>
#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace sr {

class World;

struct NavSettings {
  float minX = -8.0f, minZ = -6.0f;  // the floor rectangle, world x and z
  float maxX = 8.0f, maxZ = 6.0f;
  float floorY = 0.0f;  // paths lie at this height
  float cellSize = 0.25f;
  float agentRadius = 0.2f;  // clearance kept from obstacles
  // Obstacles entirely above floorY + agentHeight (or below floorY) do not block.
  float agentHeight = 1.0f;
};

// An axis-aligned world-space box that blocks walking.
struct NavBox {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  friend bool operator==(const NavBox&, const NavBox&) = default;
};

enum class PathResult : uint8_t {
  Complete,  // the corners end at the (possibly snapped) destination
  Partial,   // the destination is walled off; the corners end as close as possible
  NoGrid,    // no navigation area, or no walkable cell at all
};

// Marks the floor that navigation covers; the last one switched on counts.
class NavArea : public ComponentOf<NavArea> {
 public:
  NavArea() = default;
  explicit NavArea(const NavSettings& s) : settings(s) {}

  NavSettings settings;

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

class Navigation {
 public:
  explicit Navigation(World& world);

  static constexpr long kMaxCells = 1L << 20;  // e.g. 256 m x 256 m at 0.25 m
  // The settings describe a grid that can be baked (see the rules above).
  static bool Usable(const NavSettings& s);

  // --- the grid ---
  void SetArea(const NavSettings& settings);
  void ClearArea();
  bool HasArea() const { return hasArea_; }
  const NavSettings& Settings() const { return settings_; }
  // Boxes that block besides the scene's colliders (walls not in the scene,
  // tests, benchmarks).
  void SetExtraObstacles(std::vector<NavBox> boxes);
  // The obstacles changed: bake again before the next request.
  void MarkDirty() {
    dirty_ = true;
    collidersSeen_ = kNever;
  }
  void Bake();  // now, instead of lazily

  int Columns() const { return cols_; }
  int Rows() const { return rows_; }
  bool IsWalkable(const Vec3& world);
  // The nearest point that agents may stand on: the point itself when
  // walkable, else the centre of the nearest walkable cell. False without one.
  bool NearestWalkable(const Vec3& world, Vec3& out);

  // --- paths ---
  // Corners from `from` (first) to the destination (last), at floor height.
  PathResult FindPath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners);
  // True when the straight segment stays on walkable cells.
  bool LineOfSight(const Vec3& a, const Vec3& b);

  struct Stats {
    uint64_t bakes = 0;
    uint64_t queries = 0;        // FindPath calls
    uint64_t searches = 0;       // of which needed A* (no straight line)
    uint64_t cellsExpanded = 0;  // A* work, summed
  };
  const Stats& GetStats() const { return stats_; }

 private:
  friend class NavArea;
  struct Cell {
    int x, z;
  };
  void EnsureBaked();
  void CollectSceneObstacles(std::vector<NavBox>& out) const;
  static constexpr uint64_t kNever = ~uint64_t{0};
  void Block(const NavBox& box);
  bool Walkable(int x, int z) const {
    return x >= 0 && z >= 0 && x < cols_ && z < rows_ && walkable_[Index(x, z)];
  }
  int Index(int x, int z) const { return z * cols_ + x; }
  Cell CellOf(const Vec3& p) const;  // clamped to the grid
  Vec3 Centre(int x, int z) const;
  bool NearestWalkableCell(const Vec3& p, Cell& out) const;
  bool Segment(float ax, float az, float bx, float bz) const;  // line of sight in grid units
  void LabelRegions();
  // The cell of start's region closest to `point` (ties: closest to start).
  Cell ClosestInRegion(Cell start, const Vec3& point) const;
  // A* from start to goal (in the same region); fills cells_ with the jump
  // points of the path, start first, goal last.
  void Search(Cell start, Cell goal);
  // The first jump point met walking from (x, z) in direction (dx, dz), or -1.
  int32_t Jump(int x, int z, int dx, int dz, Cell goal) const;
  int32_t StraightJump(int x, int z, int dx, int dz, Cell goal) const;
  void PrecomputeJumps();

  World& world_;
  NavSettings settings_;
  bool hasArea_ = false;
  bool unusableReported_ = false;
  const NavArea* areaOwner_ = nullptr;  // the NavArea that set the area, if any
  bool dirty_ = true;
  std::vector<NavBox> extra_;
  std::vector<NavBox> sceneBoxes_;   // the colliders' boxes at the last bake
  uint64_t collidersSeen_ = kNever;  // the collider version they were read at
  int cols_ = 0, rows_ = 0;
  std::vector<uint8_t> walkable_;

  // A* scratch, kept between searches; a cell's entries are valid only when
  // its stamp is the current search's.
  std::vector<uint32_t> stamp_;
  std::vector<float> g_;
  std::vector<int32_t> parent_;
  std::vector<uint8_t> closed_;
  std::vector<int32_t> region_;  // connected walkable regions, -1 for blocked
  // Per cell and straight direction (+x, -x, +z, -z): k > 0, the next jump
  // point is k steps away; k <= 0, -k free steps before a wall and no jump point.
  std::vector<int16_t> jumps_;
  struct Open {
    float f, g;
    int32_t cell;
  };
  std::vector<Open> open_;
  uint32_t search_ = 0;
  std::vector<Cell> cells_;
  std::vector<Vec3> scratchPoints_;
  Stats stats_;
};

}  // namespace sr
