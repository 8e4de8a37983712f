/*
 * Compiles named segments into one flat operation list and interprets it on a stack of floats.
 * Init builds the list and the segment and label indexes; Send, SendF and GetF make sure that it
 * has run, then split the message and touch the stack, the variables or start Run. Run feeds
 * operations to Execute, whose Flow names the next index or the end. Pop, Top, Label and Target
 * throw Fault, which Run catches. Variables outlive a run, and pushed arguments wait on the stack
 * until a ret, a fault or a reset clears it.
 */
#include "game/nodeweave/NWCalc.h"

#include <cmath>
#include <limits>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "game/nodeweave/NWMessage.h"

// Something a run needs is absent; the run ends with result 0.
struct NWCalc::Fault {
    // Worded as the end of the warning in Run, which adds the full stop.
    std::string reason;
};

namespace {

// Immediate forms are their two-operand form plus this.
constexpr std::int32_t kImmediateOffset = 8;

// False is -1 and not 0, because IsTrue counts 0 as true.
float Truth(bool value) {
    return value ? 1.0f : -1.0f;
}

// Codes 53 and 54 are left out of the range because inc and dec take one operand.
bool IsTwoOperand(std::int32_t op) {
    return (op >= 48 && op <= 52) || op == 55 || (op >= 64 && op <= 69);
}

// Maps addi 56 back to add 48, for example. The unlisted 61 and 62 map to 53 and 54, are refused
// here and so act as nop.
bool IsImmediate(std::int32_t op) {
    return IsTwoOperand(op - kImmediateOffset);
}

float Binary(NWCalc::Op op, float a, float b) {
    using Op = NWCalc::Op;
    switch (op) {
        case Op::add:
            return a + b;
        case Op::sub:
            return a - b;
        case Op::mul:
            return a * b;
        case Op::div:
            return a / b;
        // The result takes the sign of a: -7 and 3 give -1.
        case Op::mod:
            return std::fmod(a, b);
        // For a positive b this moves a away from zero: 5 and 2 give 7, -5 and 2 give -7. Zero
        // counts as positive.
        case Op::dis:
            return a >= 0 ? a + b : a - b;
        case Op::equ:
            return Truth(a == b);
        case Op::neq:
            return Truth(a != b);
        case Op::gt:
            return Truth(a > b);
        case Op::lt:
            return Truth(a < b);
        case Op::ge:
            return Truth(a >= b);
        case Op::le:
            return Truth(a <= b);
        default:
            return 0;
    }
}

// The operations that pop one value and push a function of it; nullptr for the others.
float (*Unary(NWCalc::Op op))(float) {
    using Op = NWCalc::Op;
    // The lambdas capture nothing, which lets them convert to the plain function pointer returned
    // here.
    switch (op) {
        case Op::inc:
            return [](float v) { return v + 1; };
        case Op::dec:
            return [](float v) { return v - 1; };
        case Op::not_:
            return [](float v) { return Truth(!NWCalc::IsTrue(v)); };
        case Op::round:
            return NWCalc::RoundHalfEven;
        case Op::abs:
            return [](float v) { return std::fabs(v); };
        // Angles are in radians, here and in the inverse functions below.
        case Op::sin:
            return [](float v) { return std::sin(v); };
        case Op::cos:
            return [](float v) { return std::cos(v); };
        case Op::tan:
            return [](float v) { return std::tan(v); };
        case Op::asin:
            return [](float v) { return std::asin(v); };
        case Op::acos:
            return [](float v) { return std::acos(v); };
        case Op::atan:
            return [](float v) { return std::atan(v); };
        default:
            return nullptr;
    }
}

}  // namespace

std::int32_t NWCalc::ToInt(float value) {
    // The test is written as a negated range so that a not-a-number, which fails both comparisons,
    // also takes this branch. The upper bound is exclusive because 2147483648 does not fit, and
    // casting a value outside the range is undefined.
    if (!(value >= -2147483648.0f && value < 2147483648.0f))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

float NWCalc::RoundHalfEven(float value) {
    if (!std::isfinite(value))
        return value;
    double floor = std::floor(static_cast<double>(value));
    double fraction = static_cast<double>(value) - floor;
    if (fraction < 0.5)
        return static_cast<float>(floor);
    if (fraction > 0.5)
        return static_cast<float>(floor + 1);
    // An exact half goes to the even neighbour. 2.5 has floor 2, which is even, and gives 2; 3.5
    // has floor 3 and gives 4; -2.5 has floor -3, whose remainder is -1, and gives -2.
    return static_cast<float>(std::fmod(floor, 2.0) == 0 ? floor : floor + 1);
}

void NWCalc::Init() {
    workingVars_.clear();
    for (const auto& var : vars) {
        if (workingVars_.contains(var.name))
            engine::Log::Warning("Calculator variable `" + var.name +
                                 "` is declared twice; the later value is used.");
        workingVars_[var.name] = var.value;
    }
    segmentIndex_.clear();
    labelIndex_.clear();
    workingOperations_.clear();
    for (const auto& segment : segments) {
        segmentIndex_[segment.name] = static_cast<std::int32_t>(workingOperations_.size());
        for (const auto& operation : segment.operations) {
            // A label takes no slot: it records the index of the operation after it. In a first
            // segment of imm, lbl, add, the label gets index 1, where add is stored.
            if (operation.op == Op::lbl)
                labelIndex_[segment.name + "." + operation.args] =
                    static_cast<std::int32_t>(workingOperations_.size());
            else
                workingOperations_.push_back(operation);
        }
        // The added ret stops a run from falling through into the next segment, and gives a label
        // at the very end an operation to point to.
        WorkingOperation end;
        end.op = Op::ret;
        workingOperations_.push_back(end);
    }
}

void NWCalc::Send(const std::string& message) {
    CheckInit();
    auto parts = NWSplitMessage(message);
    if (parts[0] == "reset") {
        stack_.clear();
    } else if (parts[0] == "call") {
        if (parts.size() < 2)
            NWWarnUnexpected(message, NWUnexpected::LaterPart);
        else
            Run(parts[1]);
    } else {
        NWWarnUnexpected(message, NWUnexpected::FirstPart);
    }
}

float NWCalc::SendF(const std::string& message, float value) {
    CheckInit();
    auto parts = NWSplitMessage(message);
    if (parts[0] == "pusharg") {
        stack_.push_back(value);
        return NWResult::Handled;
    }
    if (parts[0] == "stvar" || parts[0] == "call") {
        if (parts.size() < 2)
            return static_cast<float>(NWWarnUnexpected(message, NWUnexpected::LaterPart));
        if (parts[0] == "stvar") {
            // Creates the variable if vars does not declare it.
            workingVars_[parts[1]] = value;
            return NWResult::Handled;
        }
        // Lands on top of the arguments that pusharg left, so the segment pops this value first.
        stack_.push_back(value);
        return Run(parts[1]);
    }
    return static_cast<float>(NWWarnUnexpected(message, NWUnexpected::FirstPart));
}

float NWCalc::GetF(const std::string& message) {
    CheckInit();
    auto parts = NWSplitMessage(message);
    if (parts[0] != "ldvar")
        return static_cast<float>(NWWarnUnexpected(message, NWUnexpected::FirstPart));
    if (parts.size() < 2)
        return static_cast<float>(NWWarnUnexpected(message, NWUnexpected::LaterPart));
    auto found = workingVars_.find(parts[1]);
    // An unknown variable reads as 0 without a warning here, while ldvar inside a run ends that
    // run.
    return found == workingVars_.end() ? 0.0f : found->second;
}

float NWCalc::Run(const std::string& segment) {
    try {
        auto found = segmentIndex_.find(segment);
        if (found == segmentIndex_.end())
            throw Fault{"there is no such segment"};
        auto i = static_cast<std::size_t>(found->second);
        while (i < workingOperations_.size()) {
            Flow flow = Execute(workingOperations_[i], i, segment);
            if (flow.ended)
                return flow.result;
            i = flow.next;
        }
    } catch (const Fault& fault) {
        engine::Log::Warning("Calculator segment `" + segment + "` stopped: " + fault.reason + ".");
    }
    // Reached after a fault: values left behind would otherwise become operands of the next run.
    stack_.clear();
    return 0;
}

// Arithmetic and one-value functions are recognised by code before the switch, which handles
// control flow, variables, logic and messages. Operations that neither jump nor end the run
// continue at the following index.
NWCalc::Flow NWCalc::Execute(const WorkingOperation& op, std::size_t i, const std::string& segment) {
    const Flow next{i + 1};
    auto code = static_cast<std::int32_t>(op.op);
    if (IsTwoOperand(code)) {
        // The right operand was pushed last and is popped first: pushing 7, then 2, and running
        // sub gives 5.
        float b = Pop();
        float a = Pop();
        stack_.push_back(Binary(op.op, a, b));
        return next;
    }
    if (IsImmediate(code)) {
        // The popped value is the left operand and argf the right: subi with argf 2 turns 7 into
        // 5.
        stack_.push_back(Binary(static_cast<Op>(code - kImmediateOffset), Pop(), op.argf));
        return next;
    }
    if (auto unary = Unary(op.op)) {
        stack_.push_back(unary(Pop()));
        return next;
    }
    switch (op.op) {
        case Op::ret: {
            // An empty stack is no fault here; the result is then 0.
            Flow end{i, true, 0};
            if (!stack_.empty()) {
                end.result = stack_.back();
                stack_.clear();
            }
            return end;
        }
        case Op::jmp:
            return {Label(segment, op.args)};
        case Op::jt:
            return IsTrue(Pop()) ? Flow{Label(segment, op.args)} : next;
        case Op::jf:
            // A not-a-number is neither true nor below zero, so it takes neither this jump nor
            // that of jt.
            return Pop() < 0 ? Flow{Label(segment, op.args)} : next;
        case Op::cond:
            // A negative value skips one operation. Labels do not count, since they have no slot
            // in the list.
            return Pop() < 0 ? Flow{i + 2} : next;
        case Op::call:
        case Op::send:
            // If the target is this same calculator, a nested run works on the same stack and its
            // ret empties it.
            Target(op).Send(op.args);
            break;
        case Op::callf: {
            float v = Pop();
            // The answer is dropped; sendf does the same call and pushes it.
            Target(op).SendF(op.args, v);
            break;
        }
        case Op::callfi:
            Target(op).SendF(op.args, op.argf);
            break;
        case Op::ldvar: {
            auto found = workingVars_.find(op.args);
            if (found == workingVars_.end())
                throw Fault{"there is no variable `" + op.args + "`"};
            stack_.push_back(found->second);
            break;
        }
        case Op::stvar: {
            // Popped before the assignment, so that an empty stack faults without creating the
            // variable.
            float v = Pop();
            workingVars_[op.args] = v;
            break;
        }
        case Op::dup:
            stack_.push_back(Top());
            break;
        case Op::pop:
            Pop();
            break;
        case Op::imm:
            stack_.push_back(op.argf);
            break;
        case Op::rnd:
            stack_.push_back(std::uniform_real_distribution<float>(0.0f, 1.0f)(random_));
            break;
        case Op::sysval:
            stack_.push_back(SystemValue(op.args));
            break;
        case Op::and_: {
            float t = Pop();
            stack_.push_back(IsTrue(t) ? Truth(IsTrue(Pop())) : -1.0f);
            break;
        }
        case Op::or_: {
            float t = Pop();
            stack_.push_back(IsTrue(t) ? 1.0f : Truth(IsTrue(Pop())));
            break;
        }
        case Op::xor_: {
            bool t = IsTrue(Pop());
            bool s = IsTrue(Pop());
            stack_.push_back(Truth(t != s));
            break;
        }
        case Op::geti:
            stack_.push_back(static_cast<float>(Target(op).GetI(op.args)));
            break;
        case Op::sendi: {
            float v = Pop();
            // ToInt cuts 2.9 to 2. The answer returns as a float, which holds integers exactly up
            // to 16777216 in magnitude.
            stack_.push_back(static_cast<float>(Target(op).SendI(op.args, ToInt(v))));
            break;
        }
        case Op::getf:
            stack_.push_back(Target(op).GetF(op.args));
            break;
        case Op::sendf: {
            float v = Pop();
            stack_.push_back(Target(op).SendF(op.args, v));
            break;
        }
        case Op::sendii:
            // The value comes from the operation itself, so nothing is popped and the stack grows
            // by one.
            stack_.push_back(static_cast<float>(Target(op).SendI(op.args, ToInt(op.argf))));
            break;
        case Op::sendfi:
            stack_.push_back(Target(op).SendF(op.args, op.argf));
            break;
        default:
            break;
    }
    return next;
}

float NWCalc::Pop() {
    // Reading the back of an empty vector is undefined, so this check must come first.
    if (stack_.empty())
        throw Fault{"the stack is empty"};
    float value = stack_.back();
    stack_.pop_back();
    return value;
}

float NWCalc::Top() const {
    if (stack_.empty())
        throw Fault{"the stack is empty"};
    return stack_.back();
}

std::size_t NWCalc::Label(const std::string& segment, const std::string& label) const {
    // Labels belong to their segment: `loop` in segment `a` has the key `a.loop`, so other
    // segments can reuse the name.
    auto found = labelIndex_.find(segment + "." + label);
    if (found == labelIndex_.end())
        throw Fault{"there is no label `" + label + "`"};
    return static_cast<std::size_t>(found->second);
}

NWComponent& NWCalc::Target(const WorkingOperation& op) const {
    // Looked up each time the operation runs, so an absent component faults then and not when Init
    // compiles the program.
    NWComponent* target = op.argc.Get();
    if (!target)
        throw Fault{"operation for `" + op.args + "` has no component"};
    return *target;
}

float NWCalc::SystemValue(const std::string& name) const {
    if (name == "deltaTime")
        return static_cast<float>(engine::Time::DeltaTime());
    if (name == "screenWidth")
        return static_cast<float>(engine::RenderSystem::CurrentScreenSize().width);
    if (name == "screenHeight")
        return static_cast<float>(engine::RenderSystem::CurrentScreenSize().height);
    // An unknown name reads as 0 and the run goes on, without a warning.
    return 0;
}
