/*
 * Builds the whole workbench screen in one pass and hands its parts to a new BrewingManager. The
 * root object is created switched off, the manager is put on it and filled from the content
 * settings, and then the widgets are created one after another, with their references stored in
 * the manager's fields. Buttons call back into the manager through weak-style references, except
 * the recipe panel's Back button, which hides the panel itself. Entry templates are prepared here
 * for the two lists, but no entries are made. Creation order matters, since later siblings lie
 * over earlier ones, and switching the root on has to stay the last step.
 */
#include "game/tower/brewing/BrewingScreen.h"

#include <string>

#include "engine/AudioSource.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/catalogue/ItemDataScriptable.h"
#include "game/catalogue/PotionRecipe.h"
#include "game/catalogue/content/ContentDatabase.h"
#include "game/catalogue/content/ContentEntry.h"
#include "game/catalogue/content/SettingsReader.h"
#include "game/tower/brewing/BrewingManager.h"
#include "game/tower/brewing/QuickRecipeButton.h"
#include "game/tower/brewing/SelectIngredientButton.h"
#include "game/ui/FadeIn.h"
#include "game/ui/PanelGhost.h"
#include "game/ui/PlayerTerms.h"
#include "game/ui/ScrollList.h"
#include "game/ui/TowerPalette.h"
#include "game/ui/WidgetParts.h"

namespace brewingscreen {

namespace {

using widgets::Caption;
using widgets::Centre;
using widgets::Picture;
using widgets::Place;
using widgets::Placed;
using widgets::Top;
using widgets::Widget;

// A labelled button whose tap runs `method` on the manager.
template <auto Method>
eng::GameObject* ManagerButton(eng::World& world, BrewingManager& manager, const std::string& name,
                               eng::GameObject* parent, const Place& place, const std::string& label,
                               eng::Color colour = palette::kButton, eng::Color text = palette::kInk) {
    // The method is part of the template, so the listener needs to hold nothing but a Ref to the
    // manager. Where get() gives null, the tap does nothing.
    eng::GameObject* obj = Widget(world, name, parent, place);
    Picture(obj, colour, true);
    Caption(Widget(world, name + "Label", obj, widgets::Stretch()), label, 52, text);
    eng::Ref<BrewingManager> self(&manager);
    obj->AddComponent<eng::Button>().onClick.AddListener([self] {
        if (BrewingManager* m = self.get()) (m->*Method)();
    });
    return obj;
}

eng::AudioSource& Source(eng::World& world, eng::GameObject* parent, const std::string& name,
                         const eng::AudioClip* clip) {
    // Each sound gets its own child object and source, so clips and loop flags can be set
    // separately and one sound need not cut off another. The clip may be null; the ingredient
    // sound starts that way.
    auto& source = world.CreateObject(name, parent)->AddComponent<eng::AudioSource>();
    source.clip = clip;
    return source;
}

// Gives the fallback for a null section, one that is not an object, an absent key or a value that
// is not text. The checks run in that order, so the key is read only once it is known to be there.
// Callers can therefore pass a section without testing it first.
std::string SettingText(const eng::Json* section, const char* key, const char* fallback) {
    if (section && section->is_object() && section->contains(key) && (*section)[key].is_string())
        return (*section)[key].get<std::string>();
    return fallback;
}

eng::GameObject* IngredientTemplate(eng::World& world, const ContentDatabase& content) {
    // The three parts stack without overlap in the 360 high tile. Measured from the bottom, the
    // count takes 6 to 76, the name 76 to 212, and the icon starts at 360 - 8 - 140 = 212.
    // Changing one height means moving its neighbours.
    eng::GameObject* entry = Placed(world.CreateTemplate("Ingredient"), Centre({}, {340, 360}));
    Picture(entry, palette::kWood, true);
    entry->AddComponent<eng::Button>();
    auto& button = entry->AddComponent<SelectIngredientButton>();
    eng::GameObject* icon =
        Widget(world, "IngredientIcon", entry, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8}, {140, 140}});
    // These references point at the template's own children, so a copied tile has to have them
    // mapped to its copies before they are written to.
    button.m_IngredientIcon = &Picture(icon, content.Picture("transparent"), eng::Color::White());
    eng::GameObject* name =
        Widget(world, "IngredientTileName", entry, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 76}, {330, 136}});
    button.m_IngredientNameText = &Caption(name, "", 30, palette::kParchment);
    eng::GameObject* count =
        Widget(world, "IngredientCount", entry, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 6}, {330, 70}});
    button.m_ItemCountText = &Caption(count, "0", 56, palette::kGold);
    return entry;
}

eng::GameObject* RecipeTemplate(eng::World& world, const ContentDatabase& content) {
    eng::GameObject* entry = Placed(world.CreateTemplate("QuickRecipe"), Centre({}, {900, 250}));
    Picture(entry, palette::kWood, true);
    entry->AddComponent<eng::Button>();
    auto& button = entry->AddComponent<QuickRecipeButton>();
    const eng::Sprite* none = content.Picture("transparent");
    // A card: a parchment band for what is read, the potion on its own round backing, the price apart on the right.
    Picture(Widget(world, "RecipeBand", entry, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-96, 0}, {-212, -24}}),
            palette::kBackingBand);
    // On the 900 wide card the band is 900 - 212 = 688 wide and centred at 450 - 96 = 354, so it
    // ends at 698. The divider is centred at 900 - 196 = 704 and 4 wide, so it starts at 702, just
    // past the band.
    Picture(Widget(world, "RecipeDivider", entry, {{1, 0}, {1, 1}, {0.5f, 0.5f}, {-196, 0}, {4, -40}}),
            palette::kGold.WithAlpha(0.5f));
    Picture(Widget(world, "RecipePotionBacking", entry, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {182, 182}}),
            content.Picture("item_backing"), eng::Color::White());
    // The potion shares its centre with the backing: 16 + 170 / 2 and 10 + 182 / 2 both give 101.
    // That leaves an even rim of 6, which is lost if one size changes without its offset.
    button.m_PotionIcon =
        &Picture(Widget(world, "RecipePotion", entry, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {16, 0}, {170, 170}}), none,
                 eng::Color::White());
    eng::GameObject* name = Widget(world, "RecipeName", entry, {{0, 1}, {0, 1}, {0, 1}, {200, -14}, {460, 80}});
    button.m_PotionName = &Caption(name, "", 44, palette::kParchment);
    button.m_PotionName->alignment = eng::TextAnchor::MiddleLeft;
    // The ingredient row is laid edge to edge: the first icon runs from 200 to 304, the plus from
    // 304 to 364, and the second icon starts at 364.
    button.m_IngredientOne =
        &Picture(Widget(world, "RecipeIngredientOne", entry, {{0, 0}, {0, 0}, {0, 0}, {200, 16}, {104, 104}}), none,
                 eng::Color::White());
    Caption(Widget(world, "RecipePlus", entry, {{0, 0}, {0, 0}, {0, 0}, {304, 16}, {60, 104}}), "+", 52,
            palette::kParchment);
    button.m_IngredientTwo =
        &Picture(Widget(world, "RecipeIngredientTwo", entry, {{0, 0}, {0, 0}, {0, 0}, {364, 16}, {104, 104}}), none,
                 eng::Color::White());
    Picture(Widget(world, "AlternaIcon", entry, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-130, 24}, {90, 90}}),
            content.Picture("use_brewing"), eng::Color::White());
    eng::GameObject* alterna =
        Widget(world, "AlternaCount", entry, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 24}, {100, 80}});
    button.m_AlternaCount = &Caption(alterna, "0", 48, palette::kGold);
    Caption(Widget(world, "AlternaLabel", entry, {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-20, -66}, {220, 70}}), "alterna",
            54, palette::kParchment);
    return entry;
}

}  // namespace

eng::GameObject* Build(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content) {
    eng::GameObject* root = Placed(world.CreateObject("BrewingScreen", canvas), widgets::Stretch());
    root->SetActive(false);  // built whole, then enabled: opening needs every element in place
    Picture(root, palette::kBacking, true);
    // Has to exist before the buttons below, whose listeners take a reference to it.
    auto& m = root->AddComponent<BrewingManager>();

    // May be null; the uses below either test it or go through SettingText, which then gives the
    // fallback.
    const eng::Json* settings = content.Settings("brewing");
    {
        SettingsReader reader(content);
        ContentEntry brewing = reader.Section("brewing");
        // The manager's own initial values are handed in with the keys, so these numbers are kept
        // in one place, the header.
        m.BrewTime = brewing.Bounded("BrewTime", m.BrewTime);
        m.DragDistance = brewing.Bounded("DragDistance", m.DragDistance);
    }
    // The mystery recipe is kept out of the list and stored on its own, so an ordinary match
    // cannot pick it. Null entries are dropped and the content's order is kept, which matters
    // because the first fitting recipe wins: A, null, mystery, B becomes A, B.
    for (const auto& r : content.recipes)
        if (r && r->RecipeName != content.mysteryRecipe) m.AllPotions.push_back(r);
    m.m_MysteryPotion = content.Recipe(content.mysteryRecipe);
    m.m_TutorialData = content.Tutorial(SettingText(content.Settings("tutorials"), "Brewing", "brewing"));
    // Names that match no item are skipped, so the list can be shorter than the setting but holds
    // no null.
    for (const std::string& name : content.SettingNames("brewing", "TutorialItems").Names())
        if (auto item = content.Item(name)) m.m_TutorialItems.push_back(item);
    m.m_TransparentSprite = content.Picture(SettingText(settings, "transparent", "transparent"));
    // A rune plate, not a round bubble: two round slots over the pot read as a pair of eyes.
    m.m_BubbleSprite = content.Picture("brew_slot");
    // The "bubble" setting is consulted only when there is no "brew_slot" picture, so changing it
    // has no effect while that picture exists.
    if (!m.m_BubbleSprite) m.m_BubbleSprite = content.Picture(SettingText(settings, "bubble", "mote"));
    // Stays null without a "sounds" section, and each sound below then uses its fallback name.
    const eng::Json* sounds = settings && settings->contains("sounds") ? &(*settings)["sounds"] : nullptr;

    // The title keeps clear of the close control in the top right corner; the hint goes under both.
    Caption(Widget(world, "BrewingTitle", root, {{0, 1}, {1, 1}, {0.5f, 1}, {-106, -40}, {-212, 110}}),
            "Brewing Workbench", 68, palette::kGold);
    // The title above starts 40 down and is 110 high, so it ends at 150; the hint starts at 206.
    // The hint can use the full width less 20 on each side because it sits below the corner
    // control.
    Caption(Widget(world, "BrewingHint", root, {{0, 1}, {1, 1}, {0.5f, 1}, {0, -206}, {-40, 130}}),
            "Tap or drag two ingredients into the cauldron.", 54, palette::kParchment);

    // The cauldron, with the two slots over its mouth; a dragged ingredient let go anywhere over it goes in.
    eng::GameObject* cauldron = Widget(world, BrewingManager::kCauldron, root, Top({0, -570}, {520, 450}));
    m.m_Cauldron = cauldron;
    Picture(cauldron, content.Picture("cauldron"), eng::Color::White());
    // The pot simmers while it waits; the brew itself adds its own sparks.
    auto& steam = Widget(world, "CauldronSteam", root, Top({0, -400}, {40, 40}))->AddComponent<eng::ParticleSystem>();
    // No manager field refers to the steam, so brewing neither starts nor stops it.
    steam.looping = true;
    steam.emissionRate = 5;
    steam.startLifetime = 2.2f;
    steam.startSpeed = 0.5f;
    steam.startSize = 0.45f;
    steam.startColor = {0.6f, 0.9f, 0.55f, 0.45f};
    steam.look = "smoke_puff";
    // The slots are siblings of the cauldron, not its children, so moving the pot means moving
    // them too. They are 260 apart and 220 wide, which leaves a gap of 40 and a pair 480 wide over
    // the 520 wide pot.
    eng::GameObject* bubbleA = Widget(world, "SlotA", root, Top({-130, -560}, {220, 220}));
    m.m_SlotBubbleA = &Picture(bubbleA, m.m_TransparentSprite, eng::Color::White());
    m.m_IngredientAIcon = &Picture(Widget(world, "SlotAIcon", bubbleA, Centre({}, {170, 170})), m.m_TransparentSprite,
                                   eng::Color::White());
    eng::GameObject* bubbleB = Widget(world, "SlotB", root, Top({130, -560}, {220, 220}));
    m.m_SlotBubbleB = &Picture(bubbleB, m.m_TransparentSprite, eng::Color::White());
    m.m_IngredientBIcon = &Picture(Widget(world, "SlotBIcon", bubbleB, Centre({}, {170, 170})), m.m_TransparentSprite,
                                   eng::Color::White());
    eng::GameObject* particles = Widget(world, "BrewParticles", root, Top({0, -420}, {40, 40}));
    auto& ps = particles->AddComponent<eng::ParticleSystem>();
    ps.looping = true;
    // Together with the inactive object this keeps the sparks off until a brew; the manager has to
    // switch the object on and start the system.
    ps.playOnAwake = false;
    // Rate times lifetime gives about 29 sparks alive at once (24 x 1.2), against about 11 wisps
    // of steam (5 x 2.2).
    ps.emissionRate = 24;
    ps.startLifetime = 1.2f;
    ps.startSpeed = 1.4f;
    ps.startSize = 0.5f;
    ps.startColor = {0.75f, 0.5f, 1.0f, 0.9f};
    ps.look = "mote";
    m.m_BrewParticles = &ps;
    particles->SetActive(false);

    m.m_IngredientName =
        &Caption(Widget(world, "IngredientName", root, Top({0, -850}, {960, 80})), "", 60, palette::kGold);
    m.m_IngredientDescription =
        &Caption(Widget(world, "IngredientDescription", root, Top({0, -960}, {960, 140})), "", 54, palette::kParchment);

    // The brew's outcome, under the cauldron.
    eng::GameObject* result = Widget(world, "FinishedPotionPanel", root, Top({0, -930}, {940, 250}));
    // The panel covers part of the ingredient description above, which was created earlier, so the
    // two are not readable at the same time.
    Picture(result, palette::kWood);
    m.m_FinishedPotionPanel = result;
    m.m_FinishedPotionIcon =
        &Picture(Widget(world, "FinishedPotionIcon", result, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {200, 200}}),
                 m.m_TransparentSprite, eng::Color::White());
    // The text is 940 - 270 = 670 wide and starts at 250, so it ends 20 short of the panel's right
    // edge and clears the icon, which ends at 230.
    m.m_FinishedPotionName =
        &Caption(Widget(world, "FinishedPotionName", result, {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {250, 44}, {-270, 80}}),
                 "", 50, palette::kParchment);
    m.m_FinishedPotionName->alignment = eng::TextAnchor::MiddleLeft;
    m.m_FinishedPotionPotency = &Caption(
        Widget(world, "FinishedPotionPotency", result, {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {250, -44}, {-270, 76}}), "",
        54, palette::kGold);
    m.m_FinishedPotionPotency->alignment = eng::TextAnchor::MiddleLeft;
    // The badge is centred on the panel's top edge, so half its height, 40, stands above it. As a
    // child it disappears with the panel, but it has its own switch for brews that teach nothing
    // new.
    eng::GameObject* learned =
        Widget(world, "NewRecipeLearned", result, {{1, 1}, {1, 1}, {1, 0.5f}, {-20, 0}, {380, 80}});
    Picture(learned, {0.55f, 0.2f, 0.45f, 1});
    Caption(Widget(world, "NewRecipeLabel", learned, widgets::Stretch()), "New recipe!", 40, palette::kParchment);
    m.m_NewRecipeLearned = learned;
    learned->SetActive(false);
    result->SetActive(false);

    m.m_BrewButton = ManagerButton<&BrewingManager::BeginBrewing>(world, m, BrewingManager::kBrewButton, root,
                                                                  Top({0, -1150}, {460, 192}), "Brew");
    m.m_BrewButton.get()->SetActive(false);
    // Brew and Clear share one place and size, and both start hidden. Showing both would put Clear
    // on top of Brew.
    m.m_ResetButton = ManagerButton<&BrewingManager::ResetBrewing>(world, m, BrewingManager::kResetButton, root,
                                                                   Top({0, -1150}, {460, 192}), "Clear", palette::kWood,
                                                                   palette::kParchment);
    m.m_ResetButton.get()->SetActive(false);

    // The held ingredients along the bottom, in the thumb's reach.
    ScrollList& ingredients = ScrollList::Create(
        world, root, "IngredientList", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 212}, {0, 380}}, palette::kListShade, true);
    ingredients.spacing = 18;
    m.m_IngredientList = &ingredients;
    // The list's object and its content are kept apart: the first hides the whole list, the second
    // is the parent for the tiles. The empty message hangs on the first, so clearing the tiles
    // does not remove it.
    m.m_IngredientSelectObject = &ingredients.gameObject();
    m.m_IngredientHolder = ingredients.content();
    eng::GameObject* noIngredients =
        Widget(world, "NoIngredientMessage", &ingredients.gameObject(), widgets::Stretch());
    Caption(noIngredients, "You hold no ingredients.\nFind them in the dungeons or the shop.", 40, palette::kParchment);
    m.m_NoIngredientMSG = noIngredients;
    m.m_IngredientTemplate = IngredientTemplate(world, content);

    // The button fills the bottom 192 and the ingredient list starts at 212, so a taller button
    // needs the list moved up.
    ManagerButton<&BrewingManager::ShowKnownRecipes>(world, m, BrewingManager::kRecipesButton, root,
                                                     {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {520, 192}}, "Recipes");

    // The recipe list, over the workbench.
    eng::GameObject* recipes = Widget(world, "KnownRecipesPanel", root, widgets::Stretch());
    Picture(recipes, {0, 0, 0, 0.7f}, true);
    eng::GameObject* sheet = Widget(world, "RecipeSheet", recipes, Centre({0, 0}, {980, 1720}));
    Picture(sheet, palette::kBacking, true);
    Caption(Widget(world, "RecipesTitle", sheet, Top({0, -70}, {900, 100})), "Recipes", 68, palette::kGold);
    Picture(Widget(world, "RecipesTitleRule", sheet, Top({0, -128}, {520, 6})), palette::kGold.WithAlpha(0.6f));
    // The list is where alterna is spent: the sheet says what it is above the first count of it.
    Caption(Widget(world, "AlternaExplained", sheet, Top({0, -230}, {920, 200})), playerterms::kAlternaExplained, 54,
            palette::kParchment);
    // In the 1720 high sheet the list is 1720 - 680 = 1040 high and centred 54 below the middle,
    // so its lower edge is at 286. The Back button ends at 30 + 192 = 222, which leaves 64 between
    // them.
    ScrollList& recipeList = ScrollList::Create(
        world, sheet, "RecipeList", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -54}, {-40, -680}}, palette::kListShade);
    m.m_RecipeList = &recipeList;
    m.m_RecipeHolder = recipeList.content();
    eng::GameObject* noRecipes = Widget(world, "NoRecipeMessage", &recipeList.gameObject(), widgets::Stretch());
    Caption(noRecipes, "No recipes yet.\nBrew two ingredients together to learn one.", 40, palette::kParchment);
    m.m_NoRecipeMSG = noRecipes;
    m.m_RecipeTemplate = RecipeTemplate(world, content);
    eng::GameObject* closeRecipes =
        Widget(world, BrewingManager::kRecipesClose, sheet, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {460, 192}});
    Picture(closeRecipes, palette::kButton, true);
    Caption(Widget(world, "RecipesCloseLabel", closeRecipes, widgets::Stretch()), "Back", 52, palette::kInk);
    // The listener holds references, not raw pointers, so it can test whether the panel is still
    // there.
    eng::ObjRef recipesRef(recipes);
    eng::ObjRef rootRef(root);
    closeRecipes->AddComponent<eng::Button>().onClick.AddListener([recipesRef, rootRef] {
        eng::GameObject* r = recipesRef.get();
        if (!r) return;
        // The ghost is requested while the panel is still active, and the panel is switched off
        // right after. The manager is not told of the closing.
        PanelGhost::Leave(*r, rootRef.get());
        r->SetActive(false);
    });
    FadeIn::Cover(*sheet, palette::kBacking);
    m.m_KnownRecipesObject = recipes;
    recipes->SetActive(false);

    // The ingredient on the finger, above all.
    eng::GameObject* drag = Widget(world, "DragIngredient", root, {{0, 0}, {0, 0}, {0.5f, 0.5f}, {}, {180, 180}});
    // Anchored to the root's lower left corner with a centred pivot, so its position is the point
    // under the finger measured from that corner.
    m.m_DragIngredient = &Picture(drag, m.m_TransparentSprite, eng::Color::White());

    // Has no clip of its own, so one must be supplied when it is played. The failure sound is kept
    // as a bare clip for that reason, not as another source.
    m.m_IngredientSound = &Source(world, root, "IngredientSound", nullptr);
    m.m_FailedIngredient = content.Sound(SettingText(sounds, "failed", "sfx_ingredient_fail"));
    eng::AudioSource& brewingSound =
        Source(world, root, "BrewingSound", content.Sound(SettingText(sounds, "brew", "sfx_brew")));
    // Loops because the brew's length is a setting, so the sound has to be stopped when the brew
    // ends.
    brewingSound.loop = true;
    m.m_BrewingSound = &brewingSound;
    m.m_BrewCompleteSound =
        &Source(world, root, "BrewCompleteSound", content.Sound(SettingText(sounds, "done", "sfx_brew_done")));
    m.m_PutAwaySound =
        &Source(world, root, "PutAwaySound", content.Sound(SettingText(sounds, "putAway", "sfx_put_away")));

    // Enabling runs the manager's OnEnable, so a field assigned after this line would still be
    // empty when it runs.
    root->SetActive(true);
    return root;
}

}  // namespace brewingscreen
