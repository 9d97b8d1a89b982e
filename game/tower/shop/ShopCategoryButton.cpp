/*
 * Hands the tab's key and its own Image to the live ShopUIManager, which recolours that Image.
 */
#include "game/tower/shop/ShopCategoryButton.h"

#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "game/tower/shop/ShopUIManager.h"

void ShopCategoryButton::OnClick() {
    if (ShopUIManager* shop = ShopUIManager::Instance())
        shop->ShowShopCategory(Category, gameObject().GetComponent<eng::Image>());
}
