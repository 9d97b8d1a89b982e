#!/usr/bin/env python3
"""Reads the journeys bench/journey.sh played and prints the seed table and the balance goals."""
import json
import os
import sys

out, start, end = sys.argv[1], float(sys.argv[2]), float(sys.argv[3])
seeds = sys.argv[4:]
here = os.path.dirname(os.path.abspath(__file__))
content = os.path.join(here, "..", "content")
spells = {s["name"]: s["damageType"] for s in json.load(open(os.path.join(content, "spells.json")))["spells"]}
potion_data = json.load(open(os.path.join(content, "potions.json")))
potion_kind = {p["name"]: p.get("action", "") for p in potion_data["potions"]}
kinds = {a["name"] for a in potion_data["actions"]} - {"Revive"}  # a revive is drunk by falling, not by a finger

rows, firsts, later = [], {}, []
elements, potions = set(), set()
earned = spent = 0
game_minutes = wall = 0.0
lost_some = 0
reach3, done3 = [], []
for s in seeds:
    lines = [json.loads(l) for l in open(os.path.join(out, f"seed-{s}.jsonl")) if l.strip()]
    t0, t1 = map(float, open(os.path.join(out, f"seed-{s}.time")).read().split())
    summary, runs = lines[-1], lines[:-1]
    game_minutes += summary["gameMinutes"]
    wall += t1 - t0
    earned += summary["crystalsEarned"]
    spent += summary["crystalsSpent"]
    lost_some += summary["deaths"] > 0
    first = {}
    for r in runs:
        for spell in r["casts"]:
            elements.add(spells.get(spell, "?"))
        for p in r["drunk"]:
            potions.add(potion_kind.get(p, "?"))
        if r["firstAttempt"]:
            first[r["dungeon"]] = r["outcome"] == "completed"
            firsts.setdefault(r["dungeon"], []).append(first[r["dungeon"]])
        elif r["dungeon"] == "forge":
            later.append(r["outcome"] == "completed")
    entered3 = next((r["started"] for r in runs if r["dungeon"] == "forge"), None)
    won3 = next((r["minute"] for r in runs if r["dungeon"] == "forge" and r["outcome"] == "completed"), None)
    reach3.append(entered3)
    done3.append(won3)
    mark = lambda d: "-" if d not in first else ("won" if first[d] else "lost")
    rows.append((s, summary["reached"], summary["gameMinutes"], summary["runs"], summary["deaths"], mark("cellar"),
                 mark("grotto"), mark("forge"), entered3, won3, summary["winRates"], summary["crystalsEarned"],
                 summary["crystalsSpent"], summary["potionsDrunk"], summary["recipesKnown"]))

print(f"{'seed':>4} {'reached':>9} {'min':>6} {'runs':>4} {'dead':>4}  first: {'d1':>4} {'d2':>4} {'d3':>4}"
      f" {'d3 at':>6} {'d3 won':>6}  {'won/played d1 d2 d3':>20} {'earned':>6} {'spent':>6} {'drunk':>5} {'recipes':>7}")
for r in rows:
    rates = " ".join(f"{w}/{p}" for w, p in r[10].values())
    at = f"{r[8]:.1f}" if r[8] is not None else "-"
    won = f"{r[9]:.1f}" if r[9] is not None else "-"
    print(f"{r[0]:>4} {r[1]:>9} {r[2]:>6.1f} {r[3]:>4} {r[4]:>4}         {r[5]:>4} {r[6]:>4} {r[7]:>4}"
          f" {at:>6} {won:>6}  {rates:>20} {r[11]:>6} {r[12]:>6} {r[13]:>5} {r[14]:>7}")


def rate(values):
    return sum(values) / len(values) if values else 0.0


def goal(text, met, value):
    print(f"  [{'met' if met else 'not met'}] {text}: {value}")


n = len(seeds)
print("goals:")
for d, lo, hi in (("cellar", 0.80, 0.95), ("grotto", 0.55, 0.80), ("forge", 0.30, 0.60)):
    v = firsts.get(d, [])
    goal(f"first-attempt win rate in {d} {lo:.0%}-{hi:.0%}", v and lo <= rate(v) <= hi, f"{rate(v):.0%} of {len(v)}")
goal("later attempts at the third dungeon won at least 70%", later and rate(later) >= 0.7,
     f"{rate(later):.0%} of {len(later)}")
in_time = [m is not None and 10 <= m <= 30 for m in reach3]
goal("third dungeon reached within 10-30 game minutes", all(in_time), f"{sum(in_time)} of {n} seeds")
done = [m is not None and m <= 60 for m in done3]
goal("third dungeon completed within 60 game minutes", all(done), f"{sum(done)} of {n} seeds")
goal("at least one lost run in most journeys", lost_some > n / 2, f"{lost_some} of {n} seeds")
all_elements = {"Arcane", "Fire", "Water", "Earth", "Wind"}
goal("every spell element used", all_elements <= elements, f"missing {sorted(all_elements - elements) or 'none'}")
goal("every potion kind drunk", kinds <= potions, f"missing {sorted(kinds - potions) or 'none'}")
goal("crystals spent at least half of those earned", spent * 2 >= earned, f"{spent} of {earned}")
print(f"speed: {game_minutes * 60 / wall:.0f}x real time per journey ({game_minutes:.0f} game minutes in {wall:.1f} s"
      f" of journeys), {game_minutes / (end - start):.1f} game minutes per wall second with the seeds in parallel")
