/*
 * Fills in the level number once, from a coroutine that waits for the save manager, so Start order
 * does not matter.
 */
#include "game/ui/LevelNumberText.h"

#include <cstdint>
#include <limits>

#include "engine/core/SceneObject.h"
#include "game/match/SaveManager.h"

std::string LevelNumberText::LevelText(const std::string& prefix, int levelCounter) {
    // The counter saturates at its largest value; the shown number does the same.
    long long n = levelCounter < 0 ? 1 : (long long)levelCounter + 1;
    // The sum is made in long long so that it cannot overflow: 6 gives 7, while 2147483647 gives
    // 2147483648 and is cut back.
    if (n > std::numeric_limits<int32_t>::max()) n = std::numeric_limits<int32_t>::max();
    return prefix + std::to_string(n);
}

void LevelNumberText::Start() {
    textRef = GetComponent<engine::Text>();
    StartRoutine(WaitAndShow());
}

engine::Routine LevelNumberText::WaitAndShow() {
    co_await engine::WaitUntil([] { return SaveManager::exists(); });
    // The text is tested after the wait, since it may be absent.
    if (textRef) textRef->text = LevelText(prefix, SaveManager::instance()->saveObject.levelCounter);
}
