// The brewing workbench: two ingredients into the cauldron's slots (tapped or dragged there), a short brew, and
// the potion of the first recipe the pair fits, or the mystery potion. Learned recipes can be brewed again in one
// step from the recipe list, with alterna standing in for missing ingredients.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/runtime/Singleton.h"
#include "game/runtime/TaskRef.h"

class ConfirmationMessage;
class ContentDatabase;
class InventoryItem;
class ScrollList;
class UThread;
struct ItemDataScriptable;
struct PotionRecipe;
struct TutorialDefinition;
namespace eng {
class AudioSource;
class GameObject;
class ParticleSystem;
class World;
struct AudioClip;
struct Sprite;
}  // namespace eng

class BrewingManager : public Singleton<BrewingManager> {
public:
    // Object names scripts and tests reach the controls by.
    static constexpr const char* kIngredientPrefix = "Ingredient_";    // + ItemName
    static constexpr const char* kQuickRecipePrefix = "QuickRecipe_";  // + RecipeName
    static constexpr const char* kCauldron = "Cauldron";
    static constexpr const char* kBrewButton = "BrewButton";
    static constexpr const char* kResetButton = "ResetButton";
    static constexpr const char* kRecipesButton = "RecipesButton";
    static constexpr const char* kRecipesClose = "RecipesClose";
    static constexpr const char* kBrewTask = "Brew";
    static constexpr const char* kMessageBrew = "Brew this potion?";
    static constexpr const char* kMessageAlterna = "Use alterna to brew this potion?";
    static constexpr const char* kMessageShort = "Not enough ingredients or alterna!";

    // Configuration.
    std::vector<std::shared_ptr<PotionRecipe>> AllPotions;
    std::shared_ptr<PotionRecipe> m_MysteryPotion;
    const TutorialDefinition* m_TutorialData = nullptr;
    std::vector<std::shared_ptr<ItemDataScriptable>> m_TutorialItems;
    float BrewTime = 1;
    float DragDistance = 20;  // around the point between the slots; the cauldron and the slots take a drop too

    // State.
    std::shared_ptr<InventoryItem> m_IngredientA;
    std::shared_ptr<InventoryItem> m_IngredientB;
    std::shared_ptr<InventoryItem> m_DragItem;
    bool m_IsDragging = false;
    std::shared_ptr<PotionRecipe> m_SelectedQuickRecipe;
    int32_t AlternaToUse = 0;
    bool AudioStarted = false;

    // Screen elements.
    eng::ObjRef m_IngredientSelectObject, m_IngredientHolder, m_IngredientTemplate, m_NoIngredientMSG;
    eng::ObjRef m_KnownRecipesObject, m_RecipeHolder, m_RecipeTemplate, m_NoRecipeMSG;
    eng::Ref<ScrollList> m_IngredientList, m_RecipeList;
    eng::Ref<eng::Image> m_IngredientAIcon, m_IngredientBIcon, m_SlotBubbleA, m_SlotBubbleB, m_DragIngredient;
    eng::ObjRef m_Cauldron;
    const eng::Sprite* m_TransparentSprite = nullptr;
    const eng::Sprite* m_BubbleSprite = nullptr;
    eng::Ref<eng::Text> m_IngredientName, m_IngredientDescription;
    eng::ObjRef m_BrewButton, m_ResetButton;
    eng::ObjRef m_FinishedPotionPanel, m_NewRecipeLearned;
    eng::Ref<eng::Image> m_FinishedPotionIcon;
    eng::Ref<eng::Text> m_FinishedPotionName, m_FinishedPotionPotency;
    // The tower's shared dialog; found when first needed where the scene set none.
    eng::Ref<ConfirmationMessage> m_ConfirmationMessage;
    eng::Ref<eng::ParticleSystem> m_BrewParticles;
    eng::Ref<eng::AudioSource> m_IngredientSound, m_BrewingSound, m_BrewCompleteSound, m_PutAwaySound;
    const eng::AudioClip* m_FailedIngredient = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ShowIngredientsForSlot();
    void ShowKnownRecipes();
    void SetIngredient(const std::shared_ptr<InventoryItem>& Ingredient, bool Unequip);
    void ClearSlot(int slot);
    void BeginBrewing();
    void WaitForBrew(UThread& task);
    void BrewPotion();
    void ResetBrewing();
    void ConfirmQuickBrewing(const std::shared_ptr<PotionRecipe>& recipe);
    void QuickBrewWithIngredients();
    void QuickBrewWithAlternative();
    void BeginDrag(const std::shared_ptr<InventoryItem>& item);
    void DragIngredient(eng::Touch touch);

    bool brewing() const { return static_cast<bool>(brewTask_); }

    // The tower screen "brewing".
    static eng::GameObject* BuildScreen(eng::World& world, eng::GameObject* canvas, const ContentDatabase& content);

private:
    static bool SlotEmpty(const std::shared_ptr<InventoryItem>& slot);
    static bool SameName(const std::shared_ptr<InventoryItem>& slot, const InventoryItem& item);
    // The working ingredient list's record of that name, or null.
    static std::shared_ptr<InventoryItem> HeldIngredient(const std::string& name);
    void EndDrag();
    // Whether an ingredient let go at the screen point lands in the cauldron.
    bool TakesDrop(eng::Vec2 point) const;
    void ShowSlot(eng::Image* icon, eng::Image* marker, const InventoryItem* item);
    void ShowBrewButton();
    void ShowDialog(const std::string& message, bool warning, std::function<void()> onYes);
    ConfirmationMessage* Dialog();
    void AddPotion(const std::shared_ptr<PotionRecipe>& recipe);
    void Play(eng::AudioSource* source, const eng::AudioClip* clip);

    TaskRef brewTask_;
};
