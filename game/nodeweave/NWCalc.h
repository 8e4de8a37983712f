#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/nodeweave/NWComponent.h"

// A stack machine over floats that runs named segments of operations written in scene data, so that
// wiring can derive values (from a tween's progress, a scroll position, another component's reading)
// and forward them to other components. The program compiles at the first message.
//
// Messages: Send "reset" and "call.<segment>"; SendF "pusharg", "stvar.<variable>" and
// "call.<segment>" (pushes the value first, answers the segment's result); GetF "ldvar.<variable>".
// Whatever a run lacks (an empty stack, a missing variable, label, segment or component) ends it
// with result 0, an empty stack and a warning.
class NWCalc : public NWComponent {
public:
    // The numeric values are what scene data stores; values not listed act as nop.
    // and/or/xor/not carry a trailing underscore: the plain words are C++ operator keywords.
    enum class Op : std::int32_t {
        nop = 0,
        ret = 16,
        lbl = 17,
        jmp = 18,
        jt = 19,
        jf = 20,
        call = 24,
        callf = 25,
        callfi = 26,
        ldvar = 32,
        stvar = 33,
        dup = 34,
        pop = 35,
        imm = 36,
        rnd = 37,
        sysval = 38,
        add = 48,
        sub = 49,
        mul = 50,
        div = 51,
        mod = 52,
        inc = 53,
        dec = 54,
        dis = 55,
        addi = 56,
        subi = 57,
        muli = 58,
        divi = 59,
        modi = 60,
        disi = 63,
        equ = 64,
        neq = 65,
        gt = 66,
        lt = 67,
        ge = 68,
        le = 69,
        equi = 72,
        neqi = 73,
        gti = 74,
        lti = 75,
        gei = 76,
        lei = 77,
        and_ = 80,
        or_ = 81,
        xor_ = 82,
        not_ = 83,
        round = 96,
        send = 112,
        geti = 113,
        sendi = 114,
        getf = 115,
        sendf = 116,
        sendii = 117,
        sendfi = 118,
        cond = 119,
        abs = 128,
        sin = 129,
        cos = 130,
        tan = 131,
        asin = 132,
        acos = 133,
        atan = 134,
    };

    template <class T>
    struct Var {
        std::string name;
        T value{};
    };

    struct Operation {
        Op op = Op::nop;
        float argf = 0;
        // A label, variable, message or system-value name.
        std::string args;
        // The component that the call and forward operations address.
        engine::Ref<NWComponent> argc;
    };
    // A compiled operation is a plain copy of a configured one.
    using WorkingOperation = Operation;

    struct Segment {
        std::string name;
        std::vector<Operation> operations;
    };

    std::vector<Var<float>> vars;
    std::vector<Segment> segments;

    void Send(const std::string& message) override;
    float SendF(const std::string& message, float value) override;
    float GetF(const std::string& message) override;

    const std::map<std::string, float>& WorkingVars() const { return workingVars_; }
    const std::map<std::string, std::int32_t>& SegmentIndex() const { return segmentIndex_; }
    const std::map<std::string, std::int32_t>& LabelIndex() const { return labelIndex_; }
    const std::vector<WorkingOperation>& WorkingOperations() const { return workingOperations_; }
    // Bottom first.
    const std::vector<float>& Stack() const { return stack_; }

    // Truth as the program sees it: at or above zero (a not-a-number is false).
    static bool IsTrue(float value) { return value >= 0; }
    // Truncates toward zero; not-a-numbers and values outside the integer range give -2147483648.
    static std::int32_t ToInt(float value);
    // Nearest integer, halves to the even neighbour.
    static float RoundHalfEven(float value);

protected:
    void Init() override;

private:
    struct Fault;
    // Where a run goes after one operation: on at an index, or ended with a result.
    struct Flow {
        std::size_t next = 0;
        bool ended = false;
        float result = 0;
    };

    // Runs a segment to its ret and answers the value on top; the stack is empty afterwards.
    float Run(const std::string& segment);
    Flow Execute(const WorkingOperation& op, std::size_t i, const std::string& segment);
    float Pop();
    float Top() const;
    std::size_t Label(const std::string& segment, const std::string& label) const;
    NWComponent& Target(const WorkingOperation& op) const;
    float SystemValue(const std::string& name) const;

    std::map<std::string, float> workingVars_;
    std::map<std::string, std::int32_t> segmentIndex_;
    std::map<std::string, std::int32_t> labelIndex_;
    std::vector<WorkingOperation> workingOperations_;
    std::vector<float> stack_;
    std::mt19937 random_{std::random_device{}()};
};
