/*
 * Plays the tower between dungeon runs by choosing one gesture at a time for the finger it is
 * given. Decide() first works through the gestures queued in `plan_`, then answers whatever stands
 * over the stations, and only then lets the current station act. A station reads the inventory,
 * profile or spells as they are now, queues a short plan and answers false; asked again once the
 * queue is empty, it sees what changed. The stations before the map answer true when nothing is
 * left to do. NewVisit() must be called whenever the tower opens again.
 */
#include "app/JourneyBot.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIHitTest.h"
#include "game/catalogue/DungeonSet.h"
#include "game/catalogue/ItemDataScriptable.h"
#include "game/catalogue/PotionDataScriptable.h"
#include "game/catalogue/PotionRecipe.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SpellManager.h"
#include "game/tower/potions/OwnedPotionButton.h"
#include "game/ui/ScrollList.h"
#include "game/ui/TowerScreens.h"

namespace app {

namespace {

constexpr long kLessonLineFrames = 30;  // frames spent reading a master's line
constexpr int kJourneyPressTries = 30;  // a press waits this many looks for its button before it is dropped
constexpr long kJourneyLookEvery = 4;   // frames between looks for a button that is not there yet

bool ListHolds(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Immunity is tested first, then resistance, so an element found in more than one list gets the
// lowest factor.
float WorthAgainst(const EnemyDefinition& enemy, Element e) {
    auto has = [e](const std::vector<Element>& l) { return std::find(l.begin(), l.end(), e) != l.end(); };
    if (has(enemy.immunities)) return 0;
    if (has(enemy.resistances)) return 0.5f;
    if (has(enemy.vulnerabilities)) return 1.5f;
    return 1;
}

}  // namespace

JourneyBot::Act JourneyBot::Press(const std::string& name) { return {"press", name, "", 0}; }
JourneyBot::Act JourneyBot::Maybe(const std::string& name) { return {"maybe", name, "", 0}; }
JourneyBot::Act JourneyBot::Slide(const std::string& from, const std::string& to) { return {"drag", from, to, 0}; }
JourneyBot::Act JourneyBot::Pause(long frames) { return {"wait", "", "", frames}; }

JourneyBot::JourneyBot(eng::World& world, RunBot& finger, const ContentDatabase& content, std::string name)
    : world_(world), finger_(finger), content_(content), name_(std::move(name)) {}

// Clears what belongs to one visit. The tried pairs and `named_` are kept for the whole journey,
// so later experiments move on to other pairs.
void JourneyBot::NewVisit() {
    step_ = Step::Brewing;
    brews_ = 0;
    experimented_ = false;
    shardsTapped_.clear();
    bookPlan_.clear();
    bought_ = 0;
    beltFilled_ = false;
    plan_.clear();
}

void JourneyBot::Plan(std::initializer_list<Act> acts) { plan_.insert(plan_.end(), acts.begin(), acts.end()); }

// Performs the front gesture and answers true if there was one. Only a press can stay in the
// queue: each miss adds to `tries_` and the thirtieth drops it, so a button that never comes holds
// the plan for a limited time. With no swipe to make, that is 29 waits of 4 frames, 116 in all.
bool JourneyBot::RunPlan() {
    if (plan_.empty()) return false;
    const Act act = plan_.front();
    bool done = true;
    if (act.kind == "wait") {
        finger_.Wait(act.frames);
    } else if (act.kind == "press") {
        done = finger_.PressIfShown(act.a) || ++tries_ >= kJourneyPressTries;
        if (!done && !Reveal(act.a)) finger_.Wait(kJourneyLookEvery);
    } else if (act.kind == "maybe") {
        finger_.PressIfShown(act.a);
    } else if (act.kind == "drag") {
        finger_.Drag(act.a, act.b);
    }
    if (done) {
        plan_.pop_front();
        tries_ = 0;
    }
    return true;
}

// A button scrolled out of its list's window: the list is swiped, from inside its window, to bring the button
// towards the window's middle. The window, not the screen, is the target: lists sit low on the taller layouts,
// where the screen's middle lies above the window and a row brought there stays clipped.
bool JourneyBot::Reveal(const std::string& name) {
    const eng::Button* button = eng::UIHitTest::FindButton(world_, name);
    if (!button) return false;
    const ScrollList* list = nullptr;
    for (const eng::Transform* t = button->gameObject().transform().parent(); t && !list; t = t->parent())
        list = t->gameObject().GetComponent<ScrollList>();
    const auto* row = button->gameObject().GetComponent<eng::RectTransform>();
    const auto* window = list ? list->gameObject().GetComponent<eng::RectTransform>() : nullptr;
    if (!row || !window) return false;
    const eng::Rect box = window->ScreenRect();
    const eng::Vec2 middle = box.center();
    const eng::Vec2 at = row->ScreenRect().center();
    const bool across = list->horizontal;
    // One swipe covers at most 0.4 of the window's length, so that, centred on the middle, it
    // starts and ends inside. With a window 500 high and a row 600 too low, `reach` is 200 and the
    // finger goes from 100 below the middle to 100 above; the next look swipes again if the button
    // is still hidden.
    const float reach = (across ? box.width : box.height) * 0.4f;
    float step = across ? middle.x - at.x : middle.y - at.y;
    // Already in the window's middle: what hides it is not the scroll.
    if (std::abs(step) < reach * 0.1f) return false;
    // The list only follows a finger that has moved past its dead zone.
    const float least = 3 * ScrollList::kScrollStart;
    step = std::abs(step) < least ? std::copysign(least, step) : std::clamp(step, -reach, reach);
    const eng::Vec2 half = across ? eng::Vec2{step / 2, 0} : eng::Vec2{0, step / 2};
    const float h = static_cast<float>(world_.input.screenHeight);
    // The rectangles count y from the bottom and the finger counts it from the top, so y is turned
    // over.
    auto topLeft = [h](eng::Vec2 p) { return eng::Vec2{p.x, h - p.y}; };
    finger_.Swipe(topLeft(middle - half), topLeft(middle + half));
    finger_.Wait(30);
    return true;
}

int JourneyBot::Held(const std::string& item) const {
    const InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return 0;
    const InventorySave& save = inventory->InventorySave;
    int n = 0;
    for (const auto* list : {&save.IngredientInventory, &save.SpellShardInventory, &save.FamiliarInventory})
        for (const ItemSave& s : *list)
            if (s.ID == item) n += s.count;
    return n;
}

int JourneyBot::HealingPotions() const {
    const InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return 0;
    int n = 0;
    for (const PotionSave& p : inventory->InventorySave.PotionInventory) {
        const PotionContent* c = content_.PotionContentOf(p.ID);
        if (c && c->action == "HealthGain") ++n;
    }
    return n;
}

// The last dungeon in the content's list whose StageLockLevel is within UnlockedStages, so the
// order of that list decides which is newest. Without a profile, or with nothing unlocked, the
// first dungeon is taken.
std::shared_ptr<DungeonSet> JourneyBot::Target() const {
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    std::shared_ptr<DungeonSet> newest;
    for (const auto& set : content_.dungeons)
        if (profile && set->StageLockLevel <= profile->UnlockedStages) newest = set;
    return newest ? newest : content_.dungeons.front();
}

// Answers whatever stands over the stations; true when it did something or must wait.
bool JourneyBot::Overlays() {
    if (finger_.Shown("TutorialNext")) {
        if (lineSeen_ < 0) lineSeen_ = world_.time.frameCount;
        // Answers true with no gesture, which keeps the stations waiting while the line is read;
        // frames are counted from the first look that saw it.
        if (world_.time.frameCount - lineSeen_ < kLessonLineFrames) return true;
        lineSeen_ = -1;
        finger_.PressIfShown("TutorialNext");
        return true;
    }
    lineSeen_ = -1;
    if (finger_.Shown("RenameConfirm")) {
        // Typing and confirming take two looks: the first types and sets `named_`, a later one
        // finds it set and presses the button.
        if (!named_ && finger_.TypeText(name_)) {
            named_ = true;
            return true;
        }
        finger_.PressIfShown("RenameConfirm");
        return true;
    }
    // A message nobody asked for (a lost run's potions, a joined save) is read and acknowledged.
    for (const char* name : {"AdClose", "AdSkip", "ReviewLater", "RewardClose", "PackClose", "DialogYes"})
        if (finger_.PressIfShown(name)) return true;
    return false;
}

// True only when the station is already open. Otherwise one gesture or wait is made, closing
// another screen or opening this one, and the caller asks again later, so a station's code can
// count on its screen being there.
bool JourneyBot::Walk(const char* station) {
    const std::string open = TowerScreens::OpenName(world_);
    if (open == station) return true;
    if (!open.empty()) {
        if (!finger_.PressIfShown(TowerScreens::kCloseButton)) finger_.Wait(kJourneyLookEvery);
        return false;
    }
    if (finger_.PressIfShown(std::string("Goto_") + station)) {
        finger_.Wait(30);
    } else {
        finger_.Wait(kJourneyLookEvery);
    }
    return false;
}

// A queued plan comes before the overlays because it answers its own dialogs: Overlays() also
// presses DialogYes, and would take that press from the plan and leave the plan's own waiting for
// a button already gone.
void JourneyBot::Decide() {
    if (RunPlan()) return;
    if (Overlays()) return;
    switch (step_) {
        case Step::Brewing:
            if (Walk("brewing") && Brew()) step_ = Step::Crafting;
            return;
        case Step::Crafting:
            if (Walk("crafting") && Craft()) step_ = Step::Spells;
            return;
        case Step::Spells:
            if (Walk("spells") && PrepareSpells()) step_ = Step::Shop;
            return;
        case Step::Shop:
            if (Walk("shop") && Shop()) step_ = Step::Map;
            return;
        case Step::Map:
            // The potions screen is handled before Walk("map"), which would take it for another
            // station's screen and close it.
            if (TowerScreens::OpenName(world_) == "potions") {
                if (FillBelt()) step_ = Step::Done;
                return;
            }
            if (Walk("map") && Map()) step_ = Step::Done;
            return;
        case Step::Done:
            return;
    }
}

bool JourneyBot::Brew() {
    const InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return true;
    const auto& known = inventory->InventorySave.KnownPotions;
    // `brews_` counts planned brews, so the limit holds even if a press comes to nothing. Each
    // plan covers one brew, and the next call reads the inventory anew, so ingredients just used
    // are not promised twice.
    if (brews_ < kBrewsPerVisit) {
        // What the belt wants most is brewed first, so shared ingredients go to the revive and the boss's ward.
        std::vector<std::shared_ptr<PotionRecipe>> recipes = content_.recipes;
        auto worth = [&](const std::shared_ptr<PotionRecipe>& r) {
            return r->ResultingPotion && r->ResultingPotion->potion ? BeltWorth(*r->ResultingPotion->potion) : 0.0f;
        };
        std::stable_sort(recipes.begin(), recipes.end(),
                         [&](const auto& x, const auto& y) { return worth(x) > worth(y); });
        for (const auto& recipe : recipes) {
            if (!ListHolds(known, recipe->RecipeName) || recipe->IngredientsNeeded.size() != 2) continue;
            const std::string a = recipe->IngredientsNeeded[0]->Item->ItemName;
            const std::string b = recipe->IngredientsNeeded[1]->Item->ItemName;
            // A recipe that uses one ingredient twice needs two of it; with a single one held it
            // is passed over.
            if (Held(a) < (a == b ? 2 : 1) || Held(b) < 1) continue;
            ++brews_;
            Plan({Maybe("RecipesButton"), Pause(20), Press("QuickRecipe_" + recipe->RecipeName), Pause(10),
                  Press("DialogYes"), Pause(150), Maybe("RecipesClose"), Pause(10)});
            return false;
        }
    }
    if (!experimented_) {
        // Set before the search, so a visit makes one experiment at most. Four kinds of ingredient
        // give six pairs; the first that is neither tried nor a learned recipe, in either order,
        // is taken.
        experimented_ = true;
        std::vector<std::string> held;
        for (const ItemSave& s : inventory->InventorySave.IngredientInventory) {
            auto item = content_.Item(s.ID);
            if (item && item->Item->ItemType == ItemType::Ingredient && s.count > 0) held.push_back(s.ID);
        }
        for (size_t i = 0; i < held.size(); ++i) {
            for (size_t j = i + 1; j < held.size(); ++j) {
                const std::string pair = held[i] + "+" + held[j];
                if (triedPairs_.count(pair)) continue;
                bool knownPair = false;
                for (const auto& recipe : content_.recipes)
                    if (ListHolds(known, recipe->RecipeName) && recipe->IngredientsNeeded.size() == 2) {
                        const std::string a = recipe->IngredientsNeeded[0]->Item->ItemName;
                        const std::string b = recipe->IngredientsNeeded[1]->Item->ItemName;
                        knownPair = knownPair || (a == held[i] && b == held[j]) || (a == held[j] && b == held[i]);
                    }
                if (knownPair) continue;
                triedPairs_.insert(pair);
                Plan({Maybe("RecipesClose"), Pause(10), Slide("Ingredient_" + held[i], "Cauldron"), Pause(10),
                      Slide("Ingredient_" + held[j], "Cauldron"), Pause(10), Press("BrewButton"), Pause(150),
                      Maybe("ResetButton")});
                return false;
            }
        }
    }
    return true;
}

bool JourneyBot::Craft() {
    const InventoryManager* inventory = InventoryManager::Instance();
    if (!inventory) return true;
    for (const ItemSave& s : inventory->InventorySave.SpellShardInventory) {
        // A shard is marked when its tap is planned and cleared by NewVisit(), so one still held
        // after the tap does not keep the bot here.
        if (s.count <= 0 || shardsTapped_.count(s.ID)) continue;
        auto item = content_.Item(s.ID);
        if (!item || item->Item->ItemType != ItemType::SpellShard) continue;
        shardsTapped_.insert(s.ID);
        // The station offers "Learn" or "Upgrade" only once enough shards are held.
        Plan({Press("SpellShard " + s.ID), Pause(10), Maybe("SpellShardUnlockButton"), Pause(30), Maybe("RewardClose"),
              Pause(10)});
        return false;
    }
    return true;
}

// Damage per point of magic, weighted by how the dungeon's enemies take the element. With damage
// 10, scaledDamage 2 at level 3, a duration of 6 with an interval of 2 and a cost of 12, it is 16
// * 3 / 12 = 4. Against one plain enemy, one that resists and a vulnerable boss, the result is (4
// + 2 + 2 * 6) / 4 = 4.5.
float JourneyBot::SpellWorth(const std::string& spell, const DungeonSet& set) const {
    auto entry = content_.SpellEntry(spell);
    if (!entry || !entry->spell) return 0;
    const Spell& s = *entry->spell;
    int level = 0;
    if (const SpellManager* spells = SpellManager::Instance())
        for (const SpellSaveData& d : spells->spellSave.spells)
            if (d.id == spell) level = d.level;
    const float ticks = s.intervalTime > 0 ? std::max(1.0f, s.duration / s.intervalTime) : 1.0f;
    const float perMagic = (s.damage + s.scaledDamage * static_cast<float>(level)) * ticks / std::max(1.0f, s.cost);
    float total = 0;
    float weight = 0;
    auto add = [&](const std::string& name, float w) {
        if (const EnemyDefinition* enemy = content_.Enemy(name)) {
            total += w * perMagic * WorthAgainst(*enemy, s.damageType);
            weight += w;
        }
    };
    for (const std::string& enemy : set.EnemyNames) add(enemy, 1);
    add(set.BossName, 2);
    // Names the content does not know add neither worth nor weight; if none is known, the plain
    // damage per magic decides.
    return weight > 0 ? total / weight : perMagic;
}

std::vector<std::string> JourneyBot::WantedBook() const {
    const SpellManager* spells = SpellManager::Instance();
    std::shared_ptr<DungeonSet> target = Target();
    std::vector<std::pair<float, std::string>> ranked;
    bool shield = false;
    if (spells)
        for (const SpellSaveData& d : spells->spellSave.spells) {
            // Shield is kept out of the ranking and, when learned, takes the first of the four
            // places whatever its damage; without it four ranked spells fit.
            if (d.id == "Shield") {
                shield = true;
                continue;
            }
            ranked.push_back({SpellWorth(d.id, *target), d.id});
        }
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<std::string> book;
    if (shield) book.push_back("Shield");
    for (const auto& [worth, name] : ranked)
        if (book.size() < 4) book.push_back(name);
    return book;
}

bool JourneyBot::PrepareSpells() {
    const SpellManager* spells = SpellManager::Instance();
    if (!spells) return true;
    std::vector<std::string> now;
    for (const auto& s : spells->PreparedSpellBook->spells)
        if (s) now.push_back(s->name);
    std::vector<std::string> wanted = WantedBook();
    // Compared as sorted copies, so the same spells in another order count as done. A book already
    // planned in this visit is not planned again even if it still differs, so a press that came to
    // nothing cannot keep the bot here.
    std::vector<std::string> a = now, b = wanted;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a == b || !bookPlan_.empty()) return true;
    bookPlan_ = wanted;
    // The book has no gaps: its first page is taken out until it is empty, then the chosen spells go in.
    for (size_t i = 0; i < now.size(); ++i) Plan({Press("SpellBookSlot0"), Pause(6)});
    for (const std::string& s : wanted) Plan({Press("PrepareSpell " + s), Pause(6)});
    return false;
}

// Queues one purchase and answers true, or answers false with nothing queued when the product, the
// profile, the crystals or a shop tab is lacking. The price must leave `kReserve` untouched: at a
// price of 40 the bot needs 100 crystals.
bool JourneyBot::Buy(const std::string& productId) {
    const ProductDefinition* product = content_.Product(productId);
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    if (!product || !profile || profile->CrystalCount < product->CrystalBuyPrice + kReserve) return false;
    std::string tab;
    for (const auto& category : content_.shopCategories)
        for (const auto& section : category.Sections)
            if (ListHolds(section.ProductIDS, productId)) tab = category.key;
    if (tab.empty()) return false;
    ++bought_;
    Plan({Press("ShopTab_" + tab), Pause(20), Press("Product_" + productId), Pause(10), Press("DialogYes"), Pause(60),
          Maybe("PackClose"), Pause(10)});
    return true;
}

// Each call queues at most one purchase and answers false, so the next is judged on the crystals
// and goods left after it. A wish that Buy() turns down falls through to the following one. Four
// purchases end the visit's shopping.
bool JourneyBot::Shop() {
    if (bought_ >= 4) return true;
    if (HealingPotions() < 2 && Buy("potions_healing")) return false;
    // A fragment short of the next dungeon is bought at the exchange.
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    for (const auto& set : content_.dungeons)
        if (profile && set->StageLockLevel == profile->UnlockedStages + 1 &&
            profile->MapFragments < set->MagFragmentCost && Buy("crystal_exchange"))
            return false;
    // A familiar finds more in every boss's hoard; one is enough.
    const InventoryManager* inventory = InventoryManager::Instance();
    if (inventory && inventory->InventorySave.FamiliarInventory.empty() && Buy("familiars")) return false;
    if (Buy("shards_big") || Buy("shards_small")) return false;
    if (Buy("ingredients_common")) return false;
    return true;
}

// Unlocking comes before playing, so that Target() can pick a dungeon opened in this same visit.
// Each call makes one gesture or wait and answers false: the bot stays at this step until the
// screen or the scene changes.
bool JourneyBot::Map() {
    const PlayerDataManager* profile = PlayerDataManager::Instance();
    for (const auto& set : content_.dungeons) {
        if (!profile || set->StageLockLevel > profile->UnlockedStages) continue;
        if (finger_.PressIfShown("Unlock_" + set->DungeonID)) {
            finger_.Wait(60);
            return false;
        }
    }
    std::shared_ptr<DungeonSet> target = Target();
    const std::string play = "Play_" + target->DungeonID;
    if (finger_.PressIfShown(play)) {
        finger_.Wait(60);
        return false;
    }
    // The dungeons' cards lie side by side: the list is swiped towards the one wanted.
    eng::Vec2 card;
    if (finger_.Where(play, &card)) {
        const float w = static_cast<float>(world_.input.screenWidth);
        const float centre = w / 2;
        // A card right of the centre gives a negative step, so the finger moves left: on a screen
        // 400 wide with the card at 300, from 200 to 100.
        const float step = std::clamp(centre - card.x, -w * 0.6f, w * 0.6f);
        const float y = card.y;
        finger_.Swipe({centre, y}, {centre + step, y});
        finger_.Wait(40);
        return false;
    }
    finger_.Wait(kJourneyLookEvery);
    return false;
}

// Healing first, the stronger first; then one potion for the boss.
float JourneyBot::BeltWorth(const Potion& p) const {
    std::shared_ptr<DungeonSet> target = Target();
    const EnemyDefinition* boss = target ? content_.Enemy(target->BossName) : nullptr;
    const PotionContent* c = content_.PotionContentOf(p.name);
    const std::string action = c ? c->action : "";
    // The numbers matter by their order and by the line at 10, which FillBelt() reads as healing;
    // a revive therefore takes one of the healing places. A healing potion with an Effectiveness
    // of 50 gets 10.5. Resistance is worth 8 against the boss's own element and 4 otherwise, so
    // the narrower test below has to come before the general one.
    if (action == "HealthGain") return 10 + p.Effectiveness() / 100;
    // A revive is a second life: it takes the place of the second healing potion, not the boss potion's.
    if (action == "Revive") return 10.9f;
    if (action == "DamageResist" && boss && p.affectedElement == boss->attackElement) return 8.0f;
    // A steady flow of magic keeps the best spell coming, which outlasts a might's one boost.
    if (action == "MagicRegen") return 7.5f;
    if (action == "DamageBuff") return 7.0f;
    if (action == "MagicGain") return 6.0f;
    if (action == "Luck") return 5.0f;
    if (action == "DamageResist") return 4.0f;
    return 1.0f;
}

bool JourneyBot::FillBelt() {
    // The first call queues the changes to the belt; later calls come once that plan has run, and
    // confirm the selection.
    if (beltFilled_) {
        if (!finger_.PressIfShown("FinishSelection")) finger_.Wait(kJourneyLookEvery);
        return false;
    }
    beltFilled_ = true;
    std::vector<OwnedPotionButton*> entries;
    world_.FindAll<OwnedPotionButton>(entries);
    auto score = [&](const Potion& p) { return BeltWorth(p); };
    std::vector<OwnedPotionButton*> ranked;
    for (OwnedPotionButton* e : entries)
        if (e->m_Potion && e->gameObject().activeInHierarchy()) ranked.push_back(e);
    std::stable_sort(ranked.begin(), ranked.end(), [&](OwnedPotionButton* x, OwnedPotionButton* y) {
        return score(*x->m_Potion) > score(*y->m_Potion);
    });
    std::vector<OwnedPotionButton*> wanted;
    int healing = 0;
    bool revive = false;
    for (OwnedPotionButton* e : ranked) {
        if (wanted.size() >= 3) break;
        const bool heals = score(*e->m_Potion) >= 10;
        // Two of the three places go to healing, and a third healing potion is passed over while
        // there are others to choose from. When just three potions are listed in all, the test
        // fails and the third is taken.
        if (heals && healing >= 2 && ranked.size() > wanted.size() + 1) continue;
        // A second revive is worth less than a healing potion, which can be drunk before the fall.
        const PotionContent* c = content_.PotionContentOf(e->m_Potion->name);
        const bool revives = c && c->action == "Revive";
        if (revives && revive) continue;
        revive = revive || revives;
        healing += heals ? 1 : 0;
        wanted.push_back(e);
    }
    // Fills places the rules left empty with the best potions passed over: with four healing
    // potions and nothing else, the loop above picks two and this one adds the third.
    for (size_t i = wanted.size(); i < 3 && i < ranked.size(); ++i) {
        for (OwnedPotionButton* e : ranked)
            if (std::find(wanted.begin(), wanted.end(), e) == wanted.end()) {
                wanted.push_back(e);
                break;
            }
    }
    auto toggle = [](OwnedPotionButton* e) {
        eng::Image* image = e->PrepareButton.get();
        return image ? image->gameObject().name() : std::string();
    };
    // Potions to take off are queued before those to put on, so places are free when they are
    // needed. Entries already as wanted get no press, since the same button works both ways.
    for (OwnedPotionButton* e : ranked) {
        const bool want = std::find(wanted.begin(), wanted.end(), e) != wanted.end();
        if (e->PreparedPotion && !want) Plan({Press(toggle(e)), Pause(6)});
    }
    for (OwnedPotionButton* e : ranked) {
        const bool want = std::find(wanted.begin(), wanted.end(), e) != wanted.end();
        if (!e->PreparedPotion && want) Plan({Press(toggle(e)), Pause(6)});
    }
    return false;
}

}  // namespace app
