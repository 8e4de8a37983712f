#pragma once

// What runs once after the first scene of the program has loaded: the player settings load and the
// tween manager creates itself when no scene holds one.
void RunStartupHooks();
