/*
 * Shows one ingredient entry and passes its input on to BrewingManager. SetupButton stores the
 * ingredient that BeginDrag and OnClick later send, so it has to run before either is of use.
 * Between OnEnable and OnDisable the entry listens to TouchInput for drag starts and picks out
 * those that begin close to its own centre.
 */
#include "game/tower/brewing/SelectIngredientButton.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/catalogue/InventoryItem.h"
#include "game/catalogue/InventorySave.h"
#include "game/runtime/TouchInput.h"
#include "game/tower/brewing/BrewingManager.h"

void SelectIngredientButton::OnInstantiated(const eng::InstantiateMap& map) {
    m_IngredientIcon = map.MapAs(m_IngredientIcon.get());
    m_ItemCountText = map.MapAs(m_ItemCountText.get());
    m_IngredientNameText = map.MapAs(m_IngredientNameText.get());
}

void SelectIngredientButton::OnEnable() {
    if (TouchInput* touch = TouchInput::Instance())
        touch->AddInterfaceBeginDragMessage(TouchMessage::Bind<&SelectIngredientButton::BeginDrag>(this));
}

void SelectIngredientButton::OnDisable() {
    // Must bind the same method and object as OnEnable, or the removal has nothing to match.
    if (TouchInput* touch = TouchInput::Instance())
        touch->RemoveBeginDragMessage(TouchMessage::Bind<&SelectIngredientButton::BeginDrag>(this));
}

void SelectIngredientButton::SetupButton(const std::shared_ptr<InventoryItem>& ingredient, const ItemSave* saved) {
    m_Ingredient = ingredient;
    if (eng::Image* icon = m_IngredientIcon.get()) icon->sprite = ingredient ? ingredient->ItemIcon : nullptr;
    // An ingredient with no save record shows a count of 0.
    if (eng::Text* count = m_ItemCountText.get()) count->text = std::to_string(saved ? saved->count : 0);
    if (eng::Text* name = m_IngredientNameText.get()) name->text = ingredient ? ingredient->ItemName : "";
}

void SelectIngredientButton::BeginDrag(eng::Touch touch) {
    const eng::RectTransform* rt = gameObject().GetComponent<eng::RectTransform>();
    if (!rt || !m_Ingredient || !gameObject().activeInHierarchy()) return;
    // The reach is a circle whatever the entry's shape. With 30, a touch 20 right and 20 up is
    // about 28.3 away and starts the drag; 25 and 25 is about 35.4 and does not.
    if ((touch.position - rt->ScreenRect().center()).Magnitude() > DragDistanceThreshhold) return;
    if (BrewingManager* brewing = BrewingManager::Instance()) brewing->BeginDrag(m_Ingredient);
}

void SelectIngredientButton::OnClick() {
    if (BrewingManager* brewing = BrewingManager::Instance()) brewing->SetIngredient(m_Ingredient, Unequip);
}
