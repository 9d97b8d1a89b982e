// What buying a product does. One action record is shared by every product that names it; the shop charges the
// price only when PerformAction reports that the product was delivered.
#pragma once

class IAPAction {
public:
    IAPAction() = default;
    IAPAction(const IAPAction&) = delete;
    IAPAction& operator=(const IAPAction&) = delete;
    virtual ~IAPAction() = default;

    // Delivers the product; false when nothing was delivered (the base delivers nothing).
    virtual bool PerformAction();
};
