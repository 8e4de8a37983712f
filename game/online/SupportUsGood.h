#pragma once

// The good id of the support-us event, written by start-up and the support-us page once they know
// it, and read by content conditions and their save-key placeholders. 0 until set.
class SupportUsGood {
public:
    static int GoodId();
    static void SetGoodId(int goodId);
};
