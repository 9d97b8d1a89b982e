/*
 * Puts the whole widget tree together under a disabled root, hands the widgets to the
 * PreparePotionUI on that root, and enables the root last. The belt positions and the finishing
 * button get their click listeners here, while a list entry gets its own once
 * PreparePotionUI::SetupPotions has copied it from the template. The listeners hold a Ref to their
 * component and look it up on each click, so a click after the component is gone does nothing.
 */
#include "game/tower/potions/PotionsScreen.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/catalogue/PotionBelt.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/tower/potions/OwnedPotionButton.h"
#include "game/tower/potions/PreparePotionButton.h"
#include "game/tower/potions/PreparePotionUI.h"
#include "game/ui/ScrollList.h"
#include "game/ui/TowerPalette.h"
#include "game/ui/TowerScreens.h"
#include "game/ui/WidgetParts.h"

namespace potionsscreen {

namespace {

using widgets::Caption;
using widgets::Picture;
using widgets::Placed;

// The list entry every held potion is copied from.
eng::GameObject* BuildEntryTemplate(eng::World& world) {
    eng::GameObject* entry =
        Placed(world.CreateTemplate("OwnedPotion"), {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {}, {960, 260}});
    Picture(entry, {0.36f, 0.24f, 0.15f, 1});
    auto& button = entry->AddComponent<OwnedPotionButton>();
    eng::GameObject* icon =
        Placed(world.CreateObject("PotionIcon", entry), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {20, 0}, {150, 150}});
    button.PotionIcon = &Picture(icon, eng::Color::White());
    eng::GameObject* name =
        Placed(world.CreateObject("PotionName", entry),
               {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {186, 50}, {480, 136}});  // two lines for a long name
    button.PotionName = &Caption(name, "", 56, palette::kParchment);
    button.PotionName->alignment = eng::TextAnchor::MiddleLeft;
    // Centred 72 below the middle and 76 high, the potency reaches from 110 to 34 below it, clear
    // of the name, whose box ends 18 below the middle.
    eng::GameObject* potency =
        Placed(world.CreateObject("PotionPotency", entry), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {186, -72}, {480, 76}});
    button.PotionPotency = &Caption(potency, "", 54, palette::kGold);
    button.PotionPotency->alignment = eng::TextAnchor::MiddleLeft;
    // Across the entry's 960 units the picture takes 20 to 170, the texts 186 to 666 and this
    // toggle 676 to 946, so widening one of them means moving its neighbour.
    eng::GameObject* toggle =
        Placed(world.CreateObject("PrepareToggle", entry), {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-14, 0}, {270, 192}});
    button.PrepareButton = &Picture(toggle, button.UnPreparedColor, true);
    // SetupPotions expects this Button on the object that carries the PrepareButton picture and
    // adds the listener there, so the two must stay on one object.
    toggle->AddComponent<eng::Button>();
    eng::GameObject* label = Placed(world.CreateObject("PrepareLabel", toggle), widgets::Stretch());
    button.PotionPrepText = &Caption(label, "prepare", 54, button.UnPreparedTextColor);
    return entry;
}

}  // namespace

// The content database supplies just the transparent picture of an empty belt position; potion
// pictures come from the potions themselves.
eng::GameObject* Build(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content) {
    eng::GameObject* root = Placed(world.CreateObject("PotionsScreen", canvas), widgets::Stretch());
    root->SetActive(false);  // built whole, then enabled: the list is made once everything is in place
    Picture(root, palette::kBacking, true);
    auto& ui = root->AddComponent<PreparePotionUI>();

    // The title keeps clear of the close control in the top right corner; the hint goes under both.
    Caption(Placed(world.CreateObject("PotionsTitle", root), {{0, 1}, {1, 1}, {0.5f, 1}, {-106, -40}, {-212, 110}}),
            "Potion Belt", 76, palette::kGold);
    Caption(Placed(world.CreateObject("PotionsHint", root), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -206}, {-40, 130}}),
            "Choose up to three potions for your next run.", 54, palette::kParchment);

    // The belt: three positions across the top.
    for (int i = 0; i < PotionBelt::potionLimit; ++i) {
        const std::string name = PreparePotionUI::kSlotPrefix + std::to_string(i);
        // The offsets come out as -300, 0 and 300, which centres exactly three positions with 40
        // between their 260 wide boxes. They reach from 350 to 610 below the top edge.
        eng::GameObject* slot =
            Placed(world.CreateObject(name, root),
                   {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {(static_cast<float>(i) - 1) * 300.0f, -350}, {260, 260}});
        auto& button = slot->AddComponent<PreparePotionButton>();
        // Kept on the button as well as given to the icon below, because Unprepare puts it back
        // when the position empties.
        button.m_TransparentSprite = content.Picture("transparent");
        button.m_PotionBackground = &Picture(slot, button.m_PotionEmptyColour, true);
        eng::GameObject* icon =
            Placed(world.CreateObject(name + "Icon", slot), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {200, 200}});
        button.m_PotionIcon = &Picture(icon, button.m_TransparentSprite, eng::Color::White());
        eng::Ref<PreparePotionButton> self(&button);
        slot->AddComponent<eng::Button>().onClick.AddListener([self] {
            if (PreparePotionButton* b = self.get()) b->OnClick();
        });
        // The order matters: ShowPreparedPotions puts belt entry i on button i of this vector.
        ui.preparePotionButtons.push_back(&button);
    }

    // The held potions, scrolling between the belt and the finishing button.
    ScrollList& list =
        ScrollList::Create(world, root, PreparePotionUI::kListName,
                           {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, (232.0f - 630.0f) / 2}, {0, -862}}, palette::kListShade);
    // The list's area is the root's height less 862, shifted down by 199, so it runs from 630
    // below the top to 232 above the bottom. That leaves 20 under the belt, which ends at 610, and
    // 20 over the finishing button, which ends at 212.
    ui.list = &list;
    ui.UnlockedPotionParent = list.content();
    // The message hangs on the list object and not in its content, because SetupPotions destroys
    // the content's children whenever it rebuilds the list.
    eng::GameObject* none = Placed(world.CreateObject("NoPotionMessage", &list.gameObject()), widgets::Stretch());
    Caption(none, "You hold no potions.\nBrew some at the workbench.", 44, palette::kParchment);
    ui.m_NoPotionMSG = none;
    // The template is made without the screen as its parent, so PreparePotionUI::OnDestroy has to
    // destroy it separately.
    ui.UnlockedPotionButtonTemplate = BuildEntryTemplate(world);

    eng::GameObject* finish = Placed(world.CreateObject(PreparePotionUI::kFinishButton, root),
                                     {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {560, 192}});
    Picture(finish, {0.78f, 0.55f, 0.2f, 1}, true);
    Caption(Placed(world.CreateObject("FinishLabel", finish), widgets::Stretch()), "Done", 56, palette::kInk);
    eng::Ref<PreparePotionUI> self(&ui);
    finish->AddComponent<eng::Button>().onClick.AddListener([self, w = &world] {
        PreparePotionUI* u = self.get();
        if (!u) return;
        // Opened from the tower with nothing waiting on the choice, finishing it puts the screen away.
        const bool waited = !u->PrepFinished.empty();
        // The waiting state has to be read before this call: UpdatePlayerWizardPotions empties
        // PrepFinished, after which a choice that was waited for would look like one that was not.
        u->FinishSelection();
        if (!waited) TowerScreens::Close(*w);
    });

    root->SetActive(true);
    return root;
}

}  // namespace potionsscreen
