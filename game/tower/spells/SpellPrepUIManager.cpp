/*
 * Runs either spell preparation or, when a crafting panel is set, the learning and upgrading of
 * spells from shards. Preparation lists the unlocked spells; PrepareSpell and UnprepareSpell
 * change the collection's book, hand it back through UpdateSpellBook, redraw the slots and flip
 * the toggle of the spell concerned. In crafting, SelectSpellShard shows a shard and leaves its
 * price in SpellCost, which OnClickUnlock checks against the stored count before paying. A cloud
 * update rebuilds whichever list is in use.
 */
#include "game/tower/spells/SpellPrepUIManager.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/progress/CloudVariables.h"
#include "game/progress/InventoryManager.h"
#include "game/progress/PlayerDataManager.h"
#include "game/progress/SpellManager.h"
#include "game/runtime/UThread.h"
#include "game/tower/spells/KnownSpellButton.h"
#include "game/tower/spells/RuneDiagram.h"
#include "game/tower/spells/SpellShardButton.h"
#include "game/tower/spells/SpellSlotUI.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/WidgetParts.h"
#include "services/CloudSaveService.h"

namespace {

using widgets::SetColour;
using widgets::SetShown;
using widgets::SetSprite;
using widgets::SetText;

constexpr float kRewardPopSeconds = 0.2f;

// The reward arrives by growing from a little smaller to its size, rather than appearing at once.
void PopIn(eng::GameObject* panel) {
    // The card that grows is the panel's first child; a panel without children simply appears.
    if (!panel || panel->transform().childCount() == 0) return;
    eng::ObjRef card = &panel->transform().GetChild(0)->gameObject();
    card->transform().localScale = {0.85f, 0.85f, 1};
    // The animation goes on after PopIn returns, so it holds a reference and looks the card up at
    // each step; a card that is gone ends the thread.
    UThread::StartThread(
        [card](UThread& task) {
            eng::GameObject* c = card.get();
            if (!c) return task.End();
            const float t = std::min(1.0f, task.timeLive() / kRewardPopSeconds);
            // Fast at first, then slowing: halfway through, at 0.1 seconds, the scale is 0.85 +
            // 0.15 * 0.75 = 0.9625, and it reaches 1 at the end.
            const float s = 0.85f + 0.15f * (1 - (1 - t) * (1 - t));
            c->transform().localScale = {s, s, 1};
            if (t >= 1) task.End();
        },
        "Reward");
}

std::string PlusLevel(int64_t level) { return "+" + std::to_string(level); }

// The children that still count: a rebuilt list's old entries are hidden at once and removed at the frame's end.
template <class T>
std::vector<T*> Entries(const eng::ObjRef& parent) {
    std::vector<T*> out;
    eng::GameObject* p = parent.get();
    if (!p) return out;
    for (const eng::Transform* child : p->transform().children()) {
        const eng::GameObject& obj = child->gameObject();
        if (obj.destroyPending() || !obj.activeSelf()) continue;
        if (T* c = obj.GetComponent<T>()) out.push_back(c);
    }
    return out;
}

}  // namespace

void SpellPrepUIManager::OnEnable() {
    // After the collection's and the inventory's own handlers, which subscribed when the game started.
    if (svc::CloudSaveService* service = CloudVariables::Service())
        service->AddNewValuesHandler(
            svc::CloudSaveService::NewValuesHandler::Bind<&SpellPrepUIManager::UpdateFromCloud>(this));
    // Whether a crafting panel is set decides the mode, here and in UpdateFromCloud. The spell
    // list and its tutorial are skipped in crafting.
    if (SpellCraftingPanel.get()) return OpenSpellCrafting();
    m_CreatedKnownButtons.clear();
    SetupSpells();
    ShowSpellBookTutorial();
}

void SpellPrepUIManager::ShowSpellBookTutorial() {
    if (CloudVariables::SpellBookInitialized()) return;
    PlayerDataManager* profile = PlayerDataManager::Instance();
    // Returning before the flag is set means that a tutorial which could not be shown is tried
    // again the next time the screen opens.
    if (!m_SpellBookTutorialData || !profile || !profile->hooks.ShowTutorial) return;
    profile->hooks.ShowTutorial(*m_SpellBookTutorialData, {});
    CloudVariables::SetSpellBookInitialized(true);
    CloudVariables::Save();
}

void SpellPrepUIManager::OnDisable() {
    // Binds the same method and object as OnEnable, so that the handler added there is the one
    // removed.
    if (svc::CloudSaveService* service = CloudVariables::Service())
        service->RemoveNewValuesHandler(
            svc::CloudSaveService::NewValuesHandler::Bind<&SpellPrepUIManager::UpdateFromCloud>(this));
}

void SpellPrepUIManager::UpdateFromCloud(const std::vector<std::string>& /*changedKeys*/) {
    if (!isActiveAndEnabled()) return;
    if (SpellCraftingPanel.get()) return SetupSpellShards();
    SetupSpells();
}

// ---------------------------------------------------------------- preparation

void SpellPrepUIManager::SetupSpells() {
    // Emptied together with the list, so that no name leads to a button that is about to be
    // destroyed.
    m_CreatedKnownButtons.clear();
    // Every child goes, so the template must not be kept under this parent or it would be
    // destroyed with the old entries.
    ClearChildren(UnlockedSpellParent.get());
    for (const auto& slotRef : SpellSlots) {
        if (SpellSlotUI* slot = slotRef.get()) {
            slot->SpellPrepUI = this;
            slot->ResetSpell();
        }
    }
    if (KnownSpellButton* selected = SelectedDescription.get()) selected->HideSelection();
    SelectedDescription = nullptr;
    // Blanks the panel at once; it stays blank when there is no collection or no unlocked spell to
    // select below.
    ShowDescription(nullptr, nullptr);

    SpellManager* spells = SpellManager::Instance();
    if (!spells) {
        eng::LogWarning("spell preparation: no spell collection; the screen stays empty");
        CurrentSpellBook = nullptr;
        return;
    }
    // Before the buttons are made, because each one reads the book in SetupButton.
    VerifySpellBook();

    eng::GameObject* templ = KnownSpellTemplate.get();
    eng::GameObject* parent = UnlockedSpellParent.get();
    bool first = true;
    for (const auto& spell : spells->spellInventory.UnlockedSpells) {
        if (!spell || !templ) continue;
        eng::GameObject* obj = world().Instantiate(*templ, parent);
        obj->SetName(kKnownSpellPrefix + spell->name);
        obj->SetActive(true);
        KnownSpellButton* button = obj->GetComponent<KnownSpellButton>();
        if (!button) {
            eng::LogWarning("spell preparation: the known-spell template has no KnownSpellButton");
            world().Destroy(obj);
            continue;
        }
        // Set before ShowDescription is called below, which does nothing while the button has no
        // screen.
        button->SpellPrepUI = this;
        if (eng::Image* toggle = button->PrepareButton.get())
            toggle->gameObject().SetName(kPrepareTogglePrefix + spell->name);
        button->SetupButton(spell);
        m_CreatedKnownButtons[spell->name] = button;
        // The first entry made is selected, so the screen opens with a description when there is a
        // spell to describe.
        if (first) button->ShowDescription();
        first = false;
    }
    if (parent && LayOutList) LayOutList(*parent);

    CurrentSpellBook = spells->PreparedSpellBook;
    ShowPreparedSpells();
}

// Drops empty entries and repeated names from the collection's own book, keeping the first of each
// and their order: A, B, A, null becomes A, B. The change stays in memory here, as UpdateSpellBook
// is not called.
void SpellPrepUIManager::VerifySpellBook() {
    SpellManager* spells = SpellManager::Instance();
    if (!spells || !spells->PreparedSpellBook) return;
    auto& book = spells->PreparedSpellBook->spells;
    std::vector<std::string> seen;
    for (size_t i = 0; i < book.size();) {
        const bool repeated = !book[i] || std::find(seen.begin(), seen.end(), book[i]->name) != seen.end();
        if (repeated) {
            book.erase(book.begin() + static_cast<std::ptrdiff_t>(i));
            // The index stays put after an erase, because the next entry has moved into this
            // place; advancing would skip it.
            continue;
        }
        seen.push_back(book[i]->name);
        ++i;
    }
}

void SpellPrepUIManager::PrepareSpell(const std::shared_ptr<Spell>& spell) {
    SpellManager* spells = SpellManager::Instance();
    if (!spell || !spells) return;
    // Always the collection's book: a book handed to the collection elsewhere since the screen opened is the one
    // the next run takes.
    CurrentSpellBook = spells->PreparedSpellBook;
    auto& book = CurrentSpellBook->spells;
    // A full book refuses without a message. SwitchLook is not reached, so the toggle goes on
    // reading "prepare".
    if (book.size() >= static_cast<size_t>(SpellBook::spellLimit)) return;
    // By name, not by record: the book holds copies, and a spell twice in the book would be stored twice.
    if (std::any_of(book.begin(), book.end(), [&](const auto& s) { return s && s->name == spell->name; })) return;

    // A copy, so that setting its level does not change the record the list's button holds.
    auto copy = std::make_shared<Spell>(*spell);
    // The saved level counts; the record's own level is used only when the save has none for this
    // spell.
    copy->level = SpellShardButton::LearnedLevel(spell->name, spells->spellSave).value_or(spell->level);
    book.push_back(copy);
    spells->UpdateSpellBook(CurrentSpellBook);
    TowerScreens::Note("spellsPrepared", spell->name);
    ShowPreparedSpells();
    auto it = m_CreatedKnownButtons.find(spell->name);
    // Reached only once the spell is in the book, which keeps the button's flag in step with it. A
    // spell without a listed button is still prepared.
    if (it != m_CreatedKnownButtons.end())
        if (KnownSpellButton* button = it->second.get()) button->SwitchLook();
}

void SpellPrepUIManager::UnprepareSpell(const std::shared_ptr<Spell>& spell) {
    SpellManager* spells = SpellManager::Instance();
    if (!spell || !spells) return;
    CurrentSpellBook = spells->PreparedSpellBook;
    auto& book = CurrentSpellBook->spells;
    // The button's record is not the one in the book, so the entry is looked up by name.
    auto found = std::find_if(book.begin(), book.end(), [&](const auto& s) { return s && s->name == spell->name; });
    // Nothing taken out: the toggle's look must not flip away from the book.
    if (found == book.end()) return;
    // Closes the gap: with A, B, C prepared, removing B moves C into the second slot when the
    // slots are redrawn.
    book.erase(found);
    TowerScreens::Note("spellsUnprepared", spell->name);
    auto it = m_CreatedKnownButtons.find(spell->name);
    if (it != m_CreatedKnownButtons.end())
        if (KnownSpellButton* button = it->second.get()) button->SwitchLook();
    spells->UpdateSpellBook(CurrentSpellBook);
    ShowPreparedSpells();
}

void SpellPrepUIManager::ShowPreparedSpells() {
    // All slots are emptied first, because the loop below touches only as many as there are
    // spells. With three spells and five slots, the last two would otherwise keep what they showed
    // before.
    for (const auto& slotRef : SpellSlots)
        if (SpellSlotUI* slot = slotRef.get()) slot->ResetSpell();
    SpellManager* spells = SpellManager::Instance();
    if (!spells || !spells->PreparedSpellBook) return;
    const auto& book = spells->PreparedSpellBook->spells;
    // Stops at the shorter of the two, so spells beyond the last slot stay in the book but are not
    // shown.
    for (size_t i = 0; i < book.size() && i < SpellSlots.size(); ++i)
        if (SpellSlotUI* slot = SpellSlots[i].get()) slot->SetSpell(book[i]);
}

void SpellPrepUIManager::ShowDescription(const std::shared_ptr<Spell>& spell, KnownSpellButton* selectedButton) {
    // Only the old marker is handled here; a button that calls this lights its own afterwards.
    // Null arguments clear the selection and blank the panel.
    if (KnownSpellButton* previous = SelectedDescription.get()) previous->HideSelection();
    SelectedDescription = selectedButton;
    SetText(SpellName, spell ? spell->name : "");
    SetText(SpellDescription, spell ? spell->Description() : "");
    SetSprite(SpellElementIcon, spell ? spell->ElementIcon : transparentImage);
    if (RuneDiagram* rune = SpellRune.get()) rune->Show(spell.get());
}

std::vector<KnownSpellButton*> SpellPrepUIManager::KnownButtons() const {
    return Entries<KnownSpellButton>(UnlockedSpellParent);
}

// ---------------------------------------------------------------- crafting

void SpellPrepUIManager::OpenSpellCrafting() {
    SetShown(SpellCraftingPanel, true);
    SetupSpellShards();
    InventoryManager* inventory = InventoryManager::Instance();
    // The tutorial waits for the first shard, so that opening an empty crafting screen does not
    // use up its single showing.
    const bool holdsShards = inventory && !inventory->InventoryData.SpellShardInventory.empty();
    if (!holdsShards || CloudVariables::SpellCraftingInitialized()) return;
    PlayerDataManager* profile = PlayerDataManager::Instance();
    if (m_SpellCraftingTutorialData && profile && profile->hooks.ShowTutorial)
        profile->hooks.ShowTutorial(*m_SpellCraftingTutorialData, [] {});
    CloudVariables::SetSpellCraftingInitialized(true);
    CloudVariables::Save();
}

void SpellPrepUIManager::SetupSpellShards() {
    ClearChildren(SpellShardsParent.get());
    // Besides blanking the panel this sets SpellCost to 0, so OnClickUnlock refuses until a shard
    // is selected from the new list.
    SelectSpellShard(nullptr);
    InventoryManager* inventory = InventoryManager::Instance();
    eng::GameObject* parent = SpellShardsParent.get();
    if (!inventory || inventory->InventoryData.SpellShardInventory.empty()) {
        SetShown(SpellShardEmptyMSG, true);
        SetShown(SpellShardHint, false);
        if (parent && LayOutList) LayOutList(*parent);
        return;
    }
    SetShown(SpellShardEmptyMSG, false);
    eng::GameObject* templ = SpellShardTemplate.get();
    // Two lists are joined by name here: InventoryData has the items to show, InventorySave how
    // many of each are held.
    const auto& stored = inventory->InventorySave.SpellShardInventory;
    for (const auto& item : inventory->InventoryData.SpellShardInventory) {
        if (!item || item->ItemType != ItemType::SpellShard || !templ) continue;
        auto entry =
            std::find_if(stored.begin(), stored.end(), [&](const ItemSave& s) { return s.ID == item->ItemName; });
        // An item without a stored entry is still listed, with a count of 0.
        ItemSave save = entry != stored.end() ? *entry : ItemSave{item->ItemName, 0};
        eng::GameObject* obj = world().Instantiate(*templ, parent);
        obj->SetName(kShardPrefix + item->ItemName);
        obj->SetActive(true);
        SpellShardButton* button = obj->GetComponent<SpellShardButton>();
        if (!button) {
            eng::LogWarning("spell crafting: the shard template has no SpellShardButton");
            world().Destroy(obj);
            continue;
        }
        button->SpellPrepUI = this;
        button->Setup(item, save);
    }
    if (parent && LayOutList) LayOutList(*parent);
}

// Shows a shard, or blanks the panel for null, and works out what the unlock button may do. The
// button is hidden first and shown again only at the very end, so each early return leaves nothing
// to tap.
void SpellPrepUIManager::SelectSpellShard(const std::shared_ptr<InventoryItem>& item, const ItemSave& itemSave) {
    SetShown(SpellShardUnlockButton, false);
    SetShown(SpellShardHint, !item);
    if (!item) {
        // The reward panel's texts and pictures are left alone here. OnClickUnlock rebuilds the
        // list, which comes through this branch, before it shows the reward, and the reward must
        // still describe the shard just spent.
        SelectedSpellShard = nullptr;
        SetText(SpellShardName, "");
        SetText(SpellShardLevel, "");
        SetText(SpellShardDescription, "");
        SetSprite(SpellShardIcon, transparentImage);
        SetSprite(SpellShardBackground, transparentImage);
        SetColour(ShardBackgroundColour, {0, 0, 0, 0});
        if (RuneDiagram* rune = SpellShardRune.get()) rune->Clear();
        SpellCost = 0;
        return;
    }
    SelectedSpellShard = item;
    SetText(SpellShardName, item->Usage);
    // The reward panel is filled at selection, while the level before the purchase is known;
    // OnClickUnlock only has to show it.
    SetText(RewardSpellName, item->Usage);
    SetSprite(SpellShardIcon, item->ItemIcon);
    SetSprite(RewardSpellRune, item->ItemIcon);
    SetSprite(SpellShardBackground, item->ItemBackgroundIcon);
    SetColour(ShardBackgroundColour, item->BackgroundColour);
    SetColour(RewardSpellElement, item->BackgroundColour);

    std::shared_ptr<Spell> spell = CatalogueSpell(item->Usage);
    if (RuneDiagram* rune = SpellShardRune.get()) rune->Show(spell.get());
    if (!spell) {
        // Nothing to learn: the shard is shown, but no action is offered that would spend it for nothing.
        eng::LogWarning("spell crafting: shard \"" + item->ItemName + "\" names no known spell \"" + item->Usage +
                        "\"");
        SetText(SpellShardLevel, "");
        SetText(SpellShardDescription, "");
        SpellCost = 0;
        return;
    }
    // A copy, because the level is changed below to word the description and the catalogue's
    // record must keep its own.
    Spell preview(*spell);
    SetSprite(RewardSpellElement, preview.ElementBackground);
    SpellManager* spells = SpellManager::Instance();
    const SpellSave save = spells ? spells->spellSave : SpellSave{};
    const std::optional<int32_t> level = SpellShardButton::LearnedLevel(item->Usage, save);
    // An unlearned spell is described at level 1 with no level text. One learned at level 2 shows
    // "+2" and its level 2 description, and the reward promises "+3".
    if (!level) {
        SetText(SpellShardLevel, "");
        preview.level = 1;
        SetText(SpellShardDescription, preview.Description());
        SetText(RewardLevel, "");
    } else {
        SetText(SpellShardLevel, PlusLevel(*level));
        preview.level = *level;
        SetText(SpellShardDescription, preview.Description());
        SetText(RewardLevel, PlusLevel(static_cast<int64_t>(*level) + 1));
    }
    SpellCost = SpellShardButton::Price(item->Usage, save);
    // With a price of 5 and 4 shards held, the shard and its description are shown but the button
    // stays hidden; exactly 5 is enough.
    if (itemSave.count < SpellCost) return;
    SetShown(SpellShardUnlockButton, true);
    SetText(SpellShardUnlockText, level ? kUpgradeText : kLearnText);
    SetText(RewardUpgradeText, level ? kUpgradedReward : kLearnedReward);
}

void SpellPrepUIManager::OnClickUnlock() {
    // A local hold on the item, since rebuilding the list below clears SelectedSpellShard.
    std::shared_ptr<InventoryItem> shard = SelectedSpellShard;
    InventoryManager* inventory = InventoryManager::Instance();
    SpellManager* spells = SpellManager::Instance();
    // A price of 0 means that nothing is selected or that the shard names no known spell, so there
    // is nothing to buy.
    if (!shard || !inventory || !spells || SpellCost <= 0) return;
    // The spell first: shards are never spent on a spell that cannot be learned.
    std::shared_ptr<Spell> spell = CatalogueSpell(shard->Usage);
    if (!spell) return;
    // The count held now, not the one seen when the shard was selected: a second tap must not pay twice.
    const auto& stored = inventory->InventorySave.SpellShardInventory;
    auto held = std::find_if(stored.begin(), stored.end(), [&](const ItemSave& s) { return s.ID == shard->ItemName; });
    if (held == stored.end() || held->count < SpellCost) return;

    inventory->RemoveFromInventory(shard, SpellCost);
    spells->UnlockSpell(spell);
    // Read after UnlockSpell, so that the note carries the level the purchase led to.
    const int32_t level = SpellShardButton::LearnedLevel(spell->name, spells->spellSave).value_or(0);
    TowerScreens::Note("spellsLearned", eng::Json{{"spell", spell->name}, {"level", level}});
    // Rebuilds the entries with the counts left after paying and drops the selection; another
    // upgrade needs the shard to be selected again.
    SetupSpellShards();
    SetShown(RewardMenu, true);
    PopIn(RewardMenu.get());
}

void SpellPrepUIManager::CloseReward() { SetShown(RewardMenu, false); }

std::vector<SpellShardButton*> SpellPrepUIManager::ShardButtons() const {
    return Entries<SpellShardButton>(SpellShardsParent);
}

// ---------------------------------------------------------------- helpers

void SpellPrepUIManager::ClearChildren(eng::GameObject* parent) {
    if (!parent) return;
    // Gathered first, so that hiding and destroying do not work on the child list while it is
    // being walked.
    std::vector<eng::GameObject*> children;
    for (eng::Transform* child : parent->transform().children()) children.push_back(&child->gameObject());
    for (eng::GameObject* child : children) {
        // Hidden now so that neither the layout, a finger nor a script finds it again before it is removed.
        child->SetActive(false);
        child->world().Destroy(child);
    }
}

// Gives the catalogue's shared record itself, or null for an unknown name, so a caller that wants
// another level must copy it first, as SelectSpellShard does.
std::shared_ptr<Spell> SpellPrepUIManager::CatalogueSpell(const std::string& name) const {
    std::shared_ptr<SpellData> entry = AllSpells.GetSpell(name);
    return entry ? entry->spell : nullptr;
}
