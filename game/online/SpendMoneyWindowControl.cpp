/*
 * Fills the spend window for coins or dots and turns its integer result into a bool: zero is a
 * refusal, any other value a confirmation.
 */
#include "game/online/SpendMoneyWindowControl.h"

#include "game/localisation/MultiLanguageService.h"

void SpendMoneyWindowControl::SetWindow(int spendCount, bool spendCoin, std::function<void(bool)> callback) {
    count = spendCount;
    isCoin = spendCoin;
    onComplete = std::move(callback);
    const char* money = isCoin ? "Coin" : "Dot";
    // The base gets an empty callback, because Submit reports the result through onComplete
    // instead.
    WindowControl::SetWindow(
        MultiLanguageService::FormatLocaleText("purchase.spendMoneyTitle", {money, count}),
        MultiLanguageService::FormatLocaleText("purchase.spendMoneyText", {money, count}), {});
    if (coinBar)
        coinBar->SetActive(isCoin);
    if (coinIcon)
        coinIcon->SetActive(isCoin);
    if (dotBar)
        dotBar->SetActive(!isCoin);
    if (dotIcon)
        dotIcon->SetActive(!isCoin);
}

void SpendMoneyWindowControl::Submit(int result) {
    if (!BeginSubmit())
        return;
    confirm = result != 0;
    choice = result;
    Deliver(onComplete, confirm, *confirmed_);
}
