#pragma once

// The frame's share of a log-out, after the account and wallet steps: drop any scene switch,
// destroy the switcher's kept and cut-out objects (the game manager among them), release every hold
// of both touch locks and of the back lock, and load "BeforeGame" directly, which cancels every
// asynchronous scene load not yet activated. Main thread.
void ResetFrameForLogOut();
