/*
 * Walks a parsed program's statement tree and runs it directly. Module declarations run first and
 * become the globals, then Main is called; ExecBlock runs each statement through Exec, which
 * evaluates expressions through Eval. Loop and procedure exits travel up as Flow values, while
 * errors and stop requests travel as C++ exceptions. The current frame, the call depth and the Err
 * object are shared by all of these steps, so a call must restore the frame and depth on every way
 * out.
 */
#include "script/basic/basic_interpreter.hpp"

#include "foundation/text/strings.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/script_error.hpp"
#include "script/basic/basic_builtins.hpp"
#include "script/basic/basic_debugger.hpp"
#include "script/basic/basic_declaration_check.hpp"
#include "script/basic/basic_err_object.hpp"
#include "script/basic/basic_operators.hpp"

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace kv {

namespace {

// A variable sits behind a shared pointer so that a ByRef parameter can be the caller's variable
// itself. The type is fixed at declaration, and assignments convert to it; Variant keeps the value
// as it comes.
struct BasicVariable {
    ScriptVariant value;
    BasicType type = BasicType::Variant;
    bool constant = false;
};

using VariableSlot = std::shared_ptr<BasicVariable>;
using VariableMap = std::unordered_map<std::string, VariableSlot>;

// An error that already knows the line of the statement that raised it.
struct ScriptFailure {
    int number = 0;
    std::string description;
    int line = 0;
};

// Not derived from std::exception, so the handlers in ExecBlock let it pass and On Error Resume
// Next cannot swallow a stop.
struct ScriptStopped {};

// How a block ended. ExecFor consumes ExitFor, ExecDo consumes ExitDo, and each hands other exits
// on to the block around it, so Exit For inside a Do inside a For leaves both loops.
enum class Flow {
    Next,
    ExitFor,
    ExitDo,
    ExitProcedure,
};

// The variables of one procedure call. resumeNext belongs to the frame, so a called procedure
// starts without its caller's error trapping.
struct Frame {
    VariableMap variables;
    bool resumeNext = false;
};

ScriptVariant DefaultValue(BasicType type) {
    switch (type) {
    case BasicType::Boolean:
        return ScriptVariant(false);
    case BasicType::Integer:
    case BasicType::Long:
        return ScriptVariant(std::int32_t{0});
    case BasicType::Double:
        return ScriptVariant(0.0);
    case BasicType::String:
        return ScriptVariant(std::string());
    case BasicType::Object:
    case BasicType::Tool:
        return ScriptVariant(ScriptObject());
    case BasicType::Variant:
        break;
    }
    return ScriptVariant();
}

// Integer and Long are both held as 32-bit values but go through different conversions. Object and
// Tool share one conversion, so the difference between them is not checked here.
ScriptVariant ConvertForType(BasicType type, const ScriptVariant& value) {
    switch (type) {
    case BasicType::Boolean:
        return ScriptVariant(value.ToBool());
    case BasicType::Integer:
        return ScriptVariant(static_cast<std::int32_t>(value.ToInteger()));
    case BasicType::Long:
        return ScriptVariant(value.ToLong());
    case BasicType::Double:
        return ScriptVariant(value.ToDouble());
    case BasicType::String:
        return ScriptVariant(value.ToText());
    case BasicType::Object:
    case BasicType::Tool:
        return ScriptVariant(value.ToObject());
    case BasicType::Variant:
        break;
    }
    return value;
}

// Holds the state of a single run. The program and the services are kept by reference and
// procedures_ points into the program, so both must outlive the run.
class BasicInterpreter {
public:
    BasicInterpreter(const BasicProgram& program, const BasicRunServices& services)
        : program_(program), services_(services), err_(std::make_shared<BasicErrObject>()) {
        for (const BasicProcedure& procedure : program_.procedures) {
            // Run looks up "main" in lower case, so the names must already be in lower case. If a
            // name occurs twice, the later procedure wins.
            procedures_[procedure.name] = &procedure;
        }
    }

    BasicRunResult Run() {
        const char start = 0;
        // Must be set before anything is evaluated, since StackExhausted measures from this
        // address.
        stackStart_ = StackAddress(&start);
        BasicRunResult result;
        try {
            Frame module;
            frame_ = &module;
            ExecBlock(program_.declarations);
            // Until this move the declarations live in the module's frame, where Find sees them as
            // locals. Afterwards procedures reach them through globals_.
            globals_ = std::move(module.variables);
            const auto main = procedures_.find("main");
            if (main == procedures_.end()) {
                throw ScriptFailure{
                    static_cast<int>(BasicErrorCode::NotDefined),
                    BasicErrorText(static_cast<int>(BasicErrorCode::NotDefined)) + ": Main", 0};
            }
            CallProcedure(*main->second, {});
        } catch (const ScriptFailure& failure) {
            result.status = BasicRunStatus::Failed;
            result.errorNumber = failure.number;
            result.description = failure.description;
            result.line = failure.line;
        } catch (const ScriptStopped&) {
            result.status = BasicRunStatus::Stopped;
        }
        return result;
    }

private:
    void CheckStop() const {
        // Relaxed order is enough, because the flag carries no other data that the run would read
        // after seeing it.
        if (services_.stop != nullptr && services_.stop->load(std::memory_order_relaxed)) {
            throw ScriptStopped{};
        }
    }

    Flow ExecBlock(const BasicBlock& block) {
        for (const BasicStmt& stmt : block) {
            CheckStop();
            if (services_.debugger != nullptr) {
                services_.debugger->BeforeStatement(stmt.line, depth_, services_.stop);
                // The debugger may hold the run for a long time, so a stop requested meanwhile is
                // honoured before the statement runs.
                CheckStop();
            }
            Flow flow = Flow::Next;
            try {
                flow = Exec(stmt);
            } catch (const BasicError& error) {
                // If the error is trapped, flow is still Next and the loop goes on. When the
                // condition of an If fails, the whole If is skipped, as the If is the statement
                // that failed.
                Raised(ScriptFailure{error.Number(), error.what(), stmt.line});
            } catch (const ScriptFailure& failure) {
                Raised(failure);
            } catch (const std::exception& error) {
                // A fault of a member's handler ends the script, not the program.
                Raised(ScriptFailure{static_cast<int>(BasicErrorCode::InternalError), error.what(),
                                     stmt.line});
            }
            if (flow != Flow::Next) {
                return flow;
            }
        }
        return Flow::Next;
    }

    // An error either ends the run or, under On Error Resume Next, fills Err
    // and lets the next statement run.
    void Raised(const ScriptFailure& failure) {
        // frame_ is the frame of the block that caught the error. When a callee does not trap, its
        // CallScope has already restored the caller's frame by the time the caller's block gets
        // here, so the caller's On Error Resume Next skips the rest of the callee and continues
        // after the call.
        if (!frame_->resumeNext) {
            throw failure;
        }
        err_->Set(failure.number, failure.description);
    }

    Flow Exec(const BasicStmt& stmt) {
        switch (stmt.kind) {
        case BasicStmtKind::Dim:
            Declare(stmt);
            return Flow::Next;
        case BasicStmtKind::Const: {
            auto variable = std::make_shared<BasicVariable>();
            variable->value = Eval(*stmt.value);
            // The type stays Variant, so a constant keeps the value exactly as evaluated.
            variable->constant = true;
            frame_->variables[stmt.name] = std::move(variable);
            return Flow::Next;
        }
        case BasicStmtKind::Assign:
            // The value is evaluated before Assign looks at the target, so its side effects come
            // before those of the target's arguments.
            Assign(*stmt.target, Eval(*stmt.value), false);
            return Flow::Next;
        case BasicStmtKind::Set:
            Assign(*stmt.target, Eval(*stmt.value), true);
            return Flow::Next;
        case BasicStmtKind::Call:
            CallStatement(*stmt.target);
            return Flow::Next;
        case BasicStmtKind::If:
            return ExecIf(stmt);
        case BasicStmtKind::For:
            return ExecFor(stmt);
        case BasicStmtKind::Do:
            return ExecDo(stmt);
        case BasicStmtKind::Exit:
            // The parser's word decides the exit; a name other than "for" or "do" leaves the
            // procedure.
            return stmt.name == "for"  ? Flow::ExitFor
                   : stmt.name == "do" ? Flow::ExitDo
                                       : Flow::ExitProcedure;
        case BasicStmtKind::DebugPrint:
            DebugPrint(stmt);
            return Flow::Next;
        case BasicStmtKind::OnErrorResumeNext:
            frame_->resumeNext = true;
            return Flow::Next;
        case BasicStmtKind::OnErrorGoToZero:
            frame_->resumeNext = false;
            // Turning trapping off also empties Err, whereas turning it on leaves the earlier
            // error readable.
            err_->Set(0, std::string());
            return Flow::Next;
        }
        return Flow::Next;
    }

    // Each execution makes a new variable, so a Dim inside a loop resets the value on every turn.
    // A ByRef parameter bound to the earlier variable keeps that one.
    void Declare(const BasicStmt& stmt) {
        auto variable = std::make_shared<BasicVariable>();
        variable->type = stmt.type;
        variable->value = stmt.newObject ? ScriptVariant(CreateObject(kBasicToolProgId))
                                         : DefaultValue(stmt.type);
        frame_->variables[stmt.name] = std::move(variable);
    }

    ScriptObject CreateObject(std::string_view progId) {
        ScriptObject object;
        if (services_.createObject) {
            object = services_.createObject(progId);
        }
        // A host without a factory and a factory that returns null end in the same error.
        if (!object) {
            throw BasicError(BasicErrorCode::CannotCreateObject);
        }
        return object;
    }

    // Locals hide globals of the same name. The result is null when neither has the key, and
    // callers must test for that.
    VariableSlot Find(const std::string& key) const {
        const auto local = frame_->variables.find(key);
        if (local != frame_->variables.end()) {
            return local->second;
        }
        const auto global = globals_.find(key);
        return global != globals_.end() ? global->second : nullptr;
    }

    // The variable a name assigns to; an undeclared name becomes a Variant
    // (the parser refused it under Option Explicit).
    VariableSlot FindForAssign(const std::string& key, const std::string& name) {
        VariableSlot slot = Find(key);
        if (slot) {
            if (slot->constant) {
                throw BasicError(static_cast<int>(BasicErrorCode::InvalidCall),
                                 "Cannot assign to the constant " + name);
            }
            return slot;
        }
        slot = std::make_shared<BasicVariable>();
        // The new variable goes into the current frame, so inside a procedure it is local and is
        // gone after the call.
        frame_->variables[key] = slot;
        return slot;
    }

    // For a member, the assigned value follows the member's own arguments: obj.Item(2) = 7 invokes
    // a put with 2 and 7. For a name, the value is converted to the variable's type.
    void Assign(const BasicExpr& target, ScriptVariant value, bool set) {
        if (target.kind == BasicExprKind::Member) {
            std::vector<ScriptVariant> arguments = EvalArguments(target);
            arguments.push_back(std::move(value));
            InvokeMember(target, kDispatchPut, arguments);
            return;
        }
        if (target.kind != BasicExprKind::Name) {
            throw BasicError(BasicErrorCode::WrongArguments);
        }
        VariableSlot slot = FindForAssign(target.key, target.name);
        // Set needs an object and a plain assignment needs a non-object: Set x = 5 gives
        // TypeMismatch, and x = obj gives ObjectNotSet.
        if (value.IsObject() != set) {
            throw BasicError(set ? BasicErrorCode::TypeMismatch : BasicErrorCode::ObjectNotSet);
        }
        slot->value = ConvertForType(slot->type, value);
    }

    std::vector<ScriptVariant> EvalArguments(const BasicExpr& expr) {
        std::vector<ScriptVariant> arguments;
        arguments.reserve(expr.arguments.size());
        for (const BasicExprPtr& argument : expr.arguments) {
            arguments.push_back(Eval(*argument));
        }
        return arguments;
    }

    // The callers have evaluated the arguments already, so the object expression runs after them.
    // The name is passed as written in the script; matching its case is up to the object, as
    // BasicErrObject does by lowering it.
    ScriptVariant InvokeMember(const BasicExpr& member, int kinds,
                               std::span<const ScriptVariant> arguments) {
        const ScriptObject object = Eval(*member.object).ToObject();
        if (!object) {
            throw BasicError(BasicErrorCode::ObjectNotSet);
        }
        const std::optional<int> id = object->IdOfName(member.name);
        if (!id) {
            throw BasicError(BasicErrorCode::MemberNotSupported, member.name);
        }
        return object->Invoke(*id, kinds, arguments);
    }

    void CallStatement(const BasicExpr& target) {
        if (target.kind == BasicExprKind::Member) {
            const std::vector<ScriptVariant> arguments = EvalArguments(target);
            // A statement asks for a method call alone, while a member inside an expression may be
            // a method or a property and so is invoked with both flags.
            InvokeMember(target, kDispatchMethod, arguments);
            return;
        }
        if (target.kind != BasicExprKind::Name && target.kind != BasicExprKind::Call) {
            throw BasicError(BasicErrorCode::WrongArguments);
        }
        CallNamed(target);
    }

    // A procedure or built-in by name; its result, Empty for a Sub.
    ScriptVariant CallNamed(const BasicExpr& call) {
        const std::string& key = call.key;
        const auto procedure = procedures_.find(key);
        if (procedure != procedures_.end()) {
            // The script's own procedures come first and can replace a built-in. Their arguments
            // are passed unevaluated, because BindArgument needs the expression to bind a variable
            // ByRef.
            return CallProcedure(*procedure->second, call.arguments);
        }
        std::vector<ScriptVariant> arguments = EvalArguments(call);
        if (key == "createobject") {
            if (arguments.size() != 1) {
                throw BasicError(BasicErrorCode::WrongArguments);
            }
            return ScriptVariant(CreateObject(ToLowerBytes(arguments[0].ToText())));
        }
        if (key == "msgbox") {
            return MessageBox(arguments);
        }
        std::optional<ScriptVariant> result = CallBasicBuiltin(key, arguments);
        if (!result) {
            throw BasicError(BasicErrorCode::NotDefined, call.name);
        }
        return *std::move(result);
    }

    ScriptVariant MessageBox(std::span<const ScriptVariant> arguments) {
        if (arguments.empty() || arguments.size() > 3) {
            throw BasicError(BasicErrorCode::WrongArguments);
        }
        // The arguments are converted before the host is looked at, so a bad argument fails the
        // same way with or without a message box.
        const std::string text = arguments[0].ToText();
        const int buttons = arguments.size() > 1 ? arguments[1].ToLong() : 0;
        const std::string title = arguments.size() > 2 ? arguments[2].ToText() : std::string();
        if (!services_.messageBox) {
            return ScriptVariant(std::int32_t{kBasicAnswerOk});
        }
        return ScriptVariant(static_cast<std::int32_t>(services_.messageBox(text, buttons, title)));
    }

    // The callee's frame for the time of a call.
    class CallScope {
    public:
        // Restoring in the destructor covers exceptions too; Raised depends on it to find the
        // caller's frame, and the depth check to count correctly.
        CallScope(BasicInterpreter& interpreter, Frame& frame)
            : interpreter_(interpreter), caller_(interpreter.frame_) {
            interpreter_.frame_ = &frame;
            ++interpreter_.depth_;
        }
        ~CallScope() {
            --interpreter_.depth_;
            interpreter_.frame_ = caller_;
        }
        CallScope(const CallScope&) = delete;
        CallScope& operator=(const CallScope&) = delete;

    private:
        BasicInterpreter& interpreter_;
        Frame* caller_;
    };

    ScriptVariant CallProcedure(const BasicProcedure& procedure,
                                const std::vector<BasicExprPtr>& arguments) {
        if (arguments.size() != procedure.parameters.size()) {
            throw BasicError(BasicErrorCode::WrongArguments);
        }
        // Main is entered at depth 0, so 400 nested calls including Main are allowed and the next
        // one fails. The stack test catches calls that use up the budget earlier.
        if (depth_ >= kMaxBasicCallDepth || StackExhausted()) {
            throw BasicError(BasicErrorCode::OutOfStackSpace);
        }
        Frame frame;
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            const BasicParameter& parameter = procedure.parameters[i];
            // Binding happens before CallScope switches frames, so the arguments are evaluated
            // with the caller's variables.
            frame.variables[parameter.name] = BindArgument(parameter, *arguments[i]);
        }
        if (procedure.function) {
            // The function's name is a local variable that collects the result, Empty until
            // assigned. In Fact = n * Fact(n - 1) the left side writes this variable, while the
            // call on the right looks in procedures_ and recurses.
            frame.variables[procedure.name] = std::make_shared<BasicVariable>();
        }
        {
            const CallScope scope(*this, frame);
            // The returned Flow is dropped, so Exit Sub or Exit Function ends here and does not
            // affect the caller's block.
            ExecBlock(procedure.body);
        }
        return procedure.function ? frame.variables[procedure.name]->value : ScriptVariant();
    }

    // ByRef binds a plain variable itself; anything else is a copy.
    VariableSlot BindArgument(const BasicParameter& parameter, const BasicExpr& argument) {
        // Only an untyped parameter can share the caller's variable, since a typed one needs a
        // converted value of its own. Constants and names without a variable also fall through to
        // the copy, so the callee's assignments to them do not reach the caller.
        if (parameter.byRef && parameter.type == BasicType::Variant &&
            argument.kind == BasicExprKind::Name) {
            VariableSlot slot = Find(argument.key);
            if (slot && !slot->constant) {
                return slot;
            }
        }
        auto variable = std::make_shared<BasicVariable>();
        variable->type = parameter.type;
        variable->value = ConvertForType(parameter.type, Eval(argument));
        return variable;
    }

    // Condition i guards block i, and one block more than there are conditions is the Else: If,
    // ElseIf, Else gives two conditions and three blocks. Conditions after the first true one are
    // not evaluated.
    Flow ExecIf(const BasicStmt& stmt) {
        for (std::size_t i = 0; i < stmt.expressions.size(); ++i) {
            if (Eval(*stmt.expressions[i]).ToBool()) {
                return ExecBlock(stmt.blocks[i]);
            }
        }
        if (stmt.blocks.size() > stmt.expressions.size()) {
            return ExecBlock(stmt.blocks.back());
        }
        return Flow::Next;
    }

    // The limits and the step are evaluated once, before the first turn. For i = 1 To 3 Step 2
    // runs with 1 and 3 and leaves i at 5; For i = 3 To 1 does not run and leaves i at 3.
    Flow ExecFor(const BasicStmt& stmt) {
        const VariableSlot counter = FindForAssign(stmt.name, stmt.name);
        const ScriptVariant start = Eval(*stmt.expressions[0]);
        const ScriptVariant end = Eval(*stmt.expressions[1]);
        const ScriptVariant step = stmt.expressions.size() > 2 ? Eval(*stmt.expressions[2])
                                                               : ScriptVariant(std::int32_t{1});
        // A step of 0 counts as upward, so such a loop goes on until its body leaves it, moves the
        // counter past the end, or the run stops.
        const bool upward = step.ToDouble() >= 0.0;
        counter->value = ConvertForType(counter->type, start);
        while (true) {
            if (!ApplyBasicBinary(upward ? BasicOperator::LessOrEqual
                                         : BasicOperator::GreaterOrEqual,
                                  counter->value, end)
                     .ToBool()) {
                return Flow::Next;
            }
            const Flow flow = ExecBlock(stmt.blocks[0]);
            if (flow == Flow::ExitFor) {
                return Flow::Next;
            }
            if (flow != Flow::Next) {
                return flow;
            }
            // An empty body never reaches the check in ExecBlock, so the loop needs its own to
            // remain stoppable.
            CheckStop();
            // The counter is read again from its variable, so a change made by the body counts for
            // the next turn.
            counter->value = ConvertForType(
                counter->type, ApplyBasicBinary(BasicOperator::Add, counter->value, step));
        }
    }

    Flow ExecDo(const BasicStmt& stmt) {
        // Says whether to go on. Comparing with until flips the test: a true condition continues a
        // While and ends an Until. Without a condition the loop runs until an exit, an error or a
        // stop.
        const auto holds = [&]() {
            if (stmt.expressions.empty()) {
                return true;
            }
            return Eval(*stmt.expressions[0]).ToBool() != stmt.until;
        };
        while (true) {
            if (stmt.testFirst && !holds()) {
                return Flow::Next;
            }
            const Flow flow = ExecBlock(stmt.blocks[0]);
            if (flow == Flow::ExitDo) {
                return Flow::Next;
            }
            if (flow != Flow::Next) {
                return flow;
            }
            if (!stmt.testFirst && !holds()) {
                return Flow::Next;
            }
            CheckStop();
        }
    }

    void DebugPrint(const BasicStmt& stmt) {
        std::string text;
        for (const BasicExprPtr& item : stmt.expressions) {
            // Items are joined with nothing between them, and are evaluated even when no one
            // receives the text, so their errors and side effects remain.
            text += Eval(*item).ToText();
        }
        if (services_.debugPrint) {
            services_.debugPrint(text);
        }
    }

    // The order of the lookups decides which meaning wins. A variable hides Err, procedures,
    // constants and built-ins of the same name; a bare procedure name calls it without arguments;
    // an unknown name reads as Empty.
    ScriptVariant EvalName(const BasicExpr& expr) {
        const std::string& key = expr.key;
        if (const VariableSlot slot = Find(key)) {
            return slot->value;
        }
        if (key == "err") {
            return ScriptVariant(ScriptObject(err_));
        }
        if (procedures_.count(key) != 0) {
            return CallNamed(expr);
        }
        if (std::optional<ScriptVariant> constant = BasicConstant(key)) {
            return *std::move(constant);
        }
        if (IsBasicIntrinsicName(key)) {
            return CallNamed(expr);
        }
        return ScriptVariant();
    }

    static std::uintptr_t StackAddress(const char* local) {
        return reinterpret_cast<std::uintptr_t>(local);
    }

    // The stack grows down from the run's start on every supported target.
    bool StackExhausted() const {
        const char here = 0;
        // The difference is unsigned, so it is only meaningful in calls made below Run, where the
        // start address is the higher one. The budget of 4 << 20 is 4194304 bytes.
        return stackStart_ - StackAddress(&here) > kBasicStackBudget;
    }

    ScriptVariant Eval(const BasicExpr& expr) {
        // Tested for each node, because a deeply nested expression can use up the stack without a
        // single procedure call.
        if (StackExhausted()) {
            throw BasicError(BasicErrorCode::OutOfStackSpace);
        }
        switch (expr.kind) {
        case BasicExprKind::Literal:
            return expr.value;
        case BasicExprKind::Name:
            return EvalName(expr);
        case BasicExprKind::Call:
            return CallNamed(expr);
        case BasicExprKind::Member: {
            const std::vector<ScriptVariant> arguments = EvalArguments(expr);
            return InvokeMember(expr, kDispatchMethod | kDispatchGet, arguments);
        }
        case BasicExprKind::Unary:
            return ApplyBasicUnary(expr.op, Eval(*expr.arguments[0]));
        case BasicExprKind::Binary:
            // Both operands are evaluated before the operator is applied, so no operator can skip
            // its right side.
            return ApplyBasicBinary(expr.op, Eval(*expr.arguments[0]), Eval(*expr.arguments[1]));
        case BasicExprKind::New:
            return ScriptVariant(CreateObject(kBasicToolProgId));
        }
        return ScriptVariant();
    }

    const BasicProgram& program_;
    const BasicRunServices& services_;
    // Shared because EvalName hands this same object to scripts, where a variable may hold it.
    std::shared_ptr<BasicErrObject> err_;
    std::unordered_map<std::string, const BasicProcedure*> procedures_;
    VariableMap globals_;
    // Points to a frame on the C++ stack, owned by Run or CallProcedure and not by the
    // interpreter.
    Frame* frame_ = nullptr;
    int depth_ = 0;
    std::uintptr_t stackStart_ = 0;
};

} // namespace

// A new interpreter for each run, so globals and Err do not carry over from one run to the next.
BasicRunResult RunBasicProgram(const BasicProgram& program, const BasicRunServices& services) {
    return BasicInterpreter(program, services).Run();
}

} // namespace kv
