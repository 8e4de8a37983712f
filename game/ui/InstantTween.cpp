/*
 * Counts the play before firing onComplete, so listeners already see the new count.
 */
#include "game/ui/InstantTween.h"

void InstantTween::Play() {
    ++playCount_;
    onComplete.Invoke();
}
