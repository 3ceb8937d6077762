#!/usr/bin/env python3
# Writes the second shop's scene from the first's:
#   python3 scripts/lib/make_shop2.py assets/scenes/shop.json assets/scenes/shop2.json
# The second shop is the first one's templates and objects, grown: a longer
# floor, three more colours (the first six untouched), nine racks in three
# columns, nine robots, a third queue opened by a second queue station, longer
# upgrade tracks, its own prices and a one-step tutorial (docs/default-shop.md).
# Run it again after a change to the first shop that the second should share,
# then the tests: the second shop's recording (tests/run/shops) says whether
# its play changed.
import copy
import json
import os
import sys

src, dst = sys.argv[1], sys.argv[2]
s = json.load(open(src))
T = {t['name']: t for t in s['templates']}
shop = s['objects'][0]
C = {c.get('name', c.get('instance')): c for c in shop['children']}
props = [o for o in s['objects'] if o['name'] == 'Props'][0]
P = {c['name']: c for c in props['children']}

NEW = [("PINK", "#e93d82", "ring", 4), ("TEAL", "#12a594", "plus", 4), ("BROWN", "#a0703c", "hexagon", 5)]
DZ = 3.8  # the floor grows this much towards -z

# Box colours.
box = T['Box']
for name, col, sym, _ in NEW:
    v = copy.deepcopy(box['children'][0]); v['name'] = name
    v['visual']['color'] = col; v['visual']['symbol'] = sym
    box['children'].append(v)
# Customers' badges.
cust = T['Customer']
vis = [c for c in cust['components'] if c['type'] == 'Visitor'][0]
badge = [c for c in cust['children'] if c['name'] == 'Badge'][0]
for name, col, _, _ in NEW:
    vis['uiBoxColors'].append('Badge/' + name)
    b = copy.deepcopy(badge['children'][0]); b['name'] = name
    b['components'][0]['colour'] = col
    b['components'][1]['text'] = 'Badge/' + name
    badge['children'].append(b)
# Catalogue.
cat = C['Catalogue']
for name, _, _, dollars in NEW:
    e = copy.deepcopy(cat['children'][1]); e['name'] = name
    e['components'][0].update({"NameRack": name, "IsActivate": False, "amountDollars": dollars})
    cat['children'].append(e)

# Floor, walls, street, navigation, camera: longer towards -z.
def grow(obj, dz=DZ):
    obj['position'][2] -= dz / 2
    for c in obj.get('components', []):
        if 'size' in c: c['size'][2] += dz
    v = obj.get('visual')
    if isinstance(v, dict) and 'size' in v: v['size'][2] += dz
grow(C['Floor']); grow(C['Street'])
W = {w['name']: w for w in C['Walls']['children']}
grow(W['West'])
W['South']['position'][2] -= DZ
# East wall: a third exit door for the third queue (its customers step
# 0.5 to -z from the desk and walk out along +x).
desk3z = -8.0
east = W['East']  # z -6.0 .. -5.2
door3 = copy.deepcopy(W['ExitDoor1']); door3['name'] = 'ExitDoor3'; door3['position'][2] = desk3z - 0.5
lo, hi = -5.6 - DZ - 0.4, door3['position'][2] - 0.7   # south corner .. door 3
es = copy.deepcopy(east); es['name'] = 'EastSouth'
es['position'][2] = (lo + hi) / 2
for c in es['components']: c['size'][2] = hi - lo
es['visual']['size'][2] = hi - lo
lo2, hi2 = door3['position'][2] + 0.7, -5.2
east['position'][2] = (lo2 + hi2) / 2
for c in east['components']: c['size'][2] = hi2 - lo2
east['visual']['size'][2] = hi2 - lo2
walls = C['Walls']['children']
walls.insert(walls.index(east), es)
walls.insert(walls.index(W['ExitDoor2']) + 1, door3)
nav = C['Navigation']['components'][0]['settings']; nav['minZ'] -= DZ
cam = [c for c in C['MainCamera']['components'] if c['type'] == 'Camera'][0]
cam['frameAreaMin'][1] -= DZ

# Racks: three columns.
racks = C['Racks']['children']
colz = -0.3 - 2 * 3.4
for (name, col, _, _), x in zip(NEW, [3.0, 5.0, 7.0]):
    r = copy.deepcopy(racks[0]); r['name'] = 'Rack' + name.capitalize()
    r['position'] = [x, 0, colz]
    r['set'] = {"Rack.ColorRack": name, "Visual.shapes.2.color": col}
    racks.append(r)
# Robots.
robots = C['Robots']
for (name, _, _, _), x in zip(NEW, [3.0, 5.0, 7.0]):
    r = copy.deepcopy(robots['children'][0]); r['name'] = 'Robot' + name.capitalize()
    r['position'] = [x + 0.95, 0.2, colz + 0.6]
    r['set'] = {"Robot.rack": "/Shop/Racks/Rack" + name.capitalize()}
    robots['children'].append(r)
robots['components'][0]['robots'] = ['Shop/Robots/' + r['name'] for r in robots['children']]

# Stations and price lists.
st = {c['name']: c for c in C['Stations']['children']}
br = [c for c in st['BuyRack']['components'] if c['type'] == 'BuyRack'][0]
br['racks'] = ['Shop/Racks/' + r['name'] for r in racks]
br['money'] = [10, 50, 110, 180, 260, 360, 470, 590, 720, 0]
bro = [c for c in st['BuyRobot']['components'] if c['type'] == 'BuyRobot'][0]
bro['money'] = [80, 100, 120, 150, 180, 210, 240, 270, 300, 0]
bq = [c for c in st['BuyQueue']['components'] if c['type'] == 'BuyQueue'][0]
bq['money'] = 300
bq['queueObj'] = 'Shop/SecondQueue'
# The third queue: opened by a second queue station that stands inside the
# second queue, so it is bought after it.
q2 = C['Queue2']; q2['active'] = True
q3 = copy.deepcopy(q2); q3['name'] = 'Queue3'; q3['active'] = False
q3['set'] = {"Spawner:VisitorsManager.visitor3": True, "Desk:Desk.desk3": True,
             "Spawner:position": [12.0, 0, -5.4],
             "Place0:position": [10.8, 0, desk3z], "Place1:position": [10.8, 0, desk3z + 0.8],
             "Place2:position": [10.8, 0, desk3z + 1.6], "Desk:position": [10, 0, desk3z],
             "CashPile:position": [8.85, 0, desk3z - 1.6]}
bq3 = copy.deepcopy(st['BuyQueue']); bq3['name'] = 'BuyQueue3'
bq3['position'] = [9.15, 0, desk3z]
def repath(o, a, b):
    if isinstance(o, dict):
        for k, v in o.items():
            if isinstance(v, str): o[k] = v.replace(a, b)
            else: repath(v, a, b)
    elif isinstance(o, list):
        for i, v in enumerate(o):
            if isinstance(v, str): o[i] = v.replace(a, b)
            else: repath(v, a, b)
repath(bq3, 'Shop/Stations/BuyQueue/', 'Shop/SecondQueue/BuyQueue3/')
c3 = [c for c in bq3['components'] if c['type'] == 'BuyQueue'][0]
c3['queueObj'] = 'Shop/Queue3'; c3['money'] = 450
second = {"name": "SecondQueue", "active": False, "children": [q2, bq3]}
kids = shop['children']
i = kids.index(q2); kids[i] = second; kids.insert(i + 1, q3)
# Paths to the second queue's parts.
repath(shop, 'Shop/Queue2/', 'Shop/SecondQueue/Queue2/')
stats = [c for c in C['Stats']['components'] if c['type'] == 'ShopStats'][0]
stats['queues'].append('Shop/Queue3/Spawner')
sl = [c for c in C['SaveLoad']['components'] if c['type'] == 'PlayerDataSaveLoad'][0]
sl['buyQueue2'] = 'Shop/SecondQueue/BuyQueue3'
ng = [c for c in C['NextGoal']['components'] if c['type'] == 'NextGoal'][0]
ng['buyQueue2'] = 'Shop/SecondQueue/BuyQueue3'

# Upgrade tracks: longer.
up = {c['name']: c['components'][0] for c in C['Upgrades']['children']}
up['HeroSpeed'].update(money=[0, 40, 80, 140, 220, 300, 380], maxLevel=7)
up['HeroStack'].update(money=[0, 50, 100, 180, 260, 340, 420], maxLevel=7)
up['RobotSpeed'].update(money=[0, 70, 120, 170, 220, 280], maxLevel=6)
up['RobotStack'].update(money=[0, 80, 140, 200, 260, 320], maxLevel=6)

# The tutorial: one short step.
tut = C['Tutorial']
steps = [c for c in tut['children'] if c['name'] == 'Steps'][0]
first = steps['children'][0]
first['name'] = 'Welcome'
first['components'][0]['text'] = 'Welcome to your new shop'
steps['children'] = [first]
tut['components'][0]['point'] = ['Shop/Tutorial/Steps/Welcome']
# The rack station advances the tutorial at its third and fourth sale,
# which a one-step tutorial does not have: it is left without one.
del br['tutorial']

# Props: a door frame at the third exit; the street's marks go on.
doors = P['Doors']['children']
d3 = copy.deepcopy(doors[0]); d3['name'] = 'Door3'; d3['position'][2] = door3['position'][2]
doors.append(d3)
dashes = P['Street']['children']
for k in range(2):
    d = copy.deepcopy(dashes[0]); d['name'] = 'Dash%d' % (len(dashes) + 1)
    d['position'][2] = dashes[0]['position'][2] - 1.6 * (k + 1)
    dashes.append(d)
plants = P['Plants']['children']
p5 = copy.deepcopy(plants[0]); p5['name'] = 'Plant5'; p5['position'][2] -= DZ
plants.append(p5)

# Tuning: PRICES='{"rack": [...], "robot": [...], "q2": 300, "q3": 450, "HeroSpeed": [...], ...}'
# replaces the price lists (a track's maxLevel follows its list's length).
if os.environ.get('PRICES'):
    pr = json.loads(os.environ['PRICES'])
    br['money'] = pr['rack']; bro['money'] = pr['robot']; c3['money'] = pr['q3']; bq['money'] = pr['q2']
    for k in ('HeroSpeed', 'HeroStack', 'RobotSpeed', 'RobotStack'):
        up[k].update(money=pr[k], maxLevel=len(pr[k]))

def dump(o, ind=0):
    flat = json.dumps(o, ensure_ascii=False)
    if len(flat) + ind <= 110 or not isinstance(o, (dict, list)) or not o:
        return flat
    pad = ' ' * (ind + 2)
    if isinstance(o, dict):
        items = [pad + json.dumps(k) + ': ' + dump(v, ind + 2) for k, v in o.items()]
        return '{\n' + ',\n'.join(items) + '\n' + ' ' * ind + '}'
    items = [pad + dump(v, ind + 2) for v in o]
    return '[\n' + ',\n'.join(items) + '\n' + ' ' * ind + ']'
open(dst, 'w').write(dump(s) + '\n')
