// The walk of the dialect's tree into SWF 5 stack code: every variable,
// member and function reached by name; expressions that yield nothing
// leave the placeholder value.
#include <filters/ActionScript_p.h>

#include <cstdlib>
#include <cstring>

namespace tavex::filters::as {

namespace {

int32_t TextToInt(const std::string& text)
{
    // The C library's reading: an optional sign and the leading digits.
    return int32_t(std::strtoll(text.c_str(), nullptr, 10));
}

const ASNode* Child(const ASNode& node, size_t index)
{
    return index < node.children.size() ? &node.children[index] : nullptr;
}

} // namespace

size_t NextOperandIndex(size_t index)
{
    if (index == 0)
        return 2;
    if (index % 2)
        return index + 3;
    return index - 1;
}

void EmitReferenceTail(FMyActionList* list, int mode, bool member)
{
    if (mode == kValue)
        list->Add(member ? static_cast<FActionRecord*>(new FActionGetMember) : new FActionGetVariable);
    else if (mode == kCallRef)
        list->Add(member ? static_cast<FActionRecord*>(new FActionCallMethod) : new FActionCallFunction);
}

int EmitArguments(const ASNode& node, size_t index, FMyActionList* list, const StringTable& table)
{
    const ASNode* args = Child(node, index);
    int count = 0;
    if (args && args->kind != 0) {
        if (args->kind == kArgumentList) {
            count = int(args->children.size() + 1) / 2;
            for (int k = count - 1; k >= 0; --k)
                WalkActionScriptTree(args->children[size_t(2 * k)], list, table);
        } else {
            WalkActionScriptTree(*args, list, table);
            count = 1;
        }
    }
    list->Add(FActionPush::Integer(count));
    return count;
}

bool EmitBuiltinCall(const ASNode& call, FMyActionList* list, const StringTable& table)
{
    const std::string& name = call.children[0].text;
    const ASNode* inside = Child(call, 2);
    const bool hasArgument = inside && inside->kind != 0;
    if (name == "loadMovie") {
        if (!inside || inside->kind != kArgumentList || inside->children.size() != 3)
            throw OutsideLimits{};
        WalkActionScriptTree(inside->children[0], list, table);
        WalkActionScriptTree(inside->children[2], list, table);
        list->Add(new FActionGetURL2(0x40));
        list->Add(new FActionPushUndefined);
    } else if (name == "play" || name == "stop") {
        list->Add(name == "play" ? static_cast<FActionRecord*>(new FActionPlay) : new FActionStop);
        list->Add(new FActionPushUndefined);
    } else if (name == "gotoAndPlay" || name == "gotoAndStop") {
        if (!hasArgument)
            throw OutsideLimits{};
        WalkActionScriptTree(*inside, list, table);
        list->Add(new FActionGotoFrame2(name == "gotoAndPlay" ? 1 : 0));
        list->Add(new FActionPushUndefined);
    } else if (name == "getTimer") {
        list->Add(new FActionGetTime);
    } else if (name == "chr" || name == "int") {
        if (!hasArgument)
            throw OutsideLimits{};
        WalkActionScriptTree(*inside, list, table);
        list->Add(name == "chr" ? static_cast<FActionRecord*>(new FActionAsciiToChar) : new FActionToInteger);
    } else {
        return false;
    }
    return true;
}

void EmitReference(const ASNode& node, FMyActionList* list, int mode, bool member, const StringTable& table)
{
    switch (node.kind) {
    case kIdentifier:
        list->Add(FActionPush::String(node.text));
        EmitReferenceTail(list, mode, member);
        break;
    case kPath:
        for (size_t i = 0; i < node.children.size(); i += 2) {
            const bool last = i + 2 >= node.children.size();
            EmitReference(node.children[i], list, last ? mode : kValue, i != 0, table);
        }
        break;
    case kCall:
        if (EmitBuiltinCall(node, list, table))
            break;
        EmitArguments(node, 2, list, table);
        EmitReference(node.children[0], list, kCallRef, member, table);
        break;
    case kIndexed:
        EmitReference(node.children[0], list, kValue, member, table);
        for (size_t i = 2; i < node.children.size(); i += 3) {
            WalkActionScriptTree(node.children[i], list, table);
            if (i + 3 < node.children.size())
                list->Add(new FActionGetMember);
        }
        EmitReferenceTail(list, mode, true);
        break;
    default:
        WalkActionScriptTree(node, list, table);
        break;
    }
}

void WalkActionScriptTree(const ASNode& node, FMyActionList* list, const StringTable& table)
{
    const auto& c = node.children;
    switch (node.kind) {
    case kStatement:
        WalkActionScriptTree(c[0], list, table);
        list->Add(new FActionPop);
        return;
    case kIdentifier:
    case kPath:
    case kCall:
    case kIndexed:
        EmitReference(node, list, kValue, false, table);
        return;
    case kIfStatement: {
        auto* thenList = new FMyActionList;
        auto* elseList = new FMyActionList;
        WalkActionScriptTree(c[2], list, table);
        list->Add(new FMyActionIf(thenList, elseList));
        WalkActionScriptTree(c[4], thenList, table);
        if (c.size() > 6)
            WalkActionScriptTree(c[6], elseList, table);
        return;
    }
    case kPrimary:
        if (node.text.find('.') != std::string::npos)
            list->Add(FActionPush::Float(float(std::strtod(node.text.c_str(), nullptr))));
        else
            list->Add(FActionPush::Integer(TextToInt(node.text)));
        return;
    case kOperatorChain:
        for (size_t i = 0; i < c.size(); i = NextOperandIndex(i)) {
            if (i % 2 == 0)
                WalkActionScriptTree(c[i], list, table);
            else
                list->Add(new FMyActionDoOp(c[i].text, 0));
        }
        return;
    case kConditional: {
        auto* thenList = new FMyActionList;
        auto* elseList = new FMyActionList;
        auto* branch = new FMyActionIf(thenList, elseList);
        WalkActionScriptTree(c[2], thenList, table);
        WalkActionScriptTree(c[4], elseList, table);
        WalkActionScriptTree(c[0], list, table);
        list->Add(branch);
        return;
    }
    case kAssignment: {
        const std::string& op = c[1].text;
        EmitReference(c[0], list, kNone, false, table);
        if (op != "=") {
            EmitReference(c[0], list, kValue, false, table);
            WalkActionScriptTree(c[2], list, table);
            list->Add(new FMyActionDoOp(op.substr(0, op.size() - 1), 0));
        } else {
            WalkActionScriptTree(c[2], list, table);
        }
        list->Add(c[0].kind == kIdentifier ? static_cast<FActionRecord*>(new FActionSetVariable)
                                           : new FActionSetMember);
        list->Add(new FActionPushUndefined);
        return;
    }
    case kStringRef: {
        const long long n = std::strtoll(c[1].text.c_str(), nullptr, 10);
        if (n < 0 || n >= (long long)table.size())
            list->Add(new FActionPushUndefined);
        else
            list->Add(FActionPush::String(table[size_t(n)]));
        return;
    }
    case kFunctionDefinition:
    case kFunctionLiteral: {
        auto* body = new FMyActionList;
        const bool named = node.kind == kFunctionDefinition;
        auto* function = new FMyActionDefineFunction(new std::string(named ? c[1].text : std::string()), body);
        list->Add(function);
        if (named)
            for (size_t i = 3; i + 2 < c.size(); i += 2)
                function->AddParameter(new std::string(c[i].text));
        WalkActionScriptTree(c.back(), body, table);
        return;
    }
    case kReturnStatement:
        if (c.size() == 3)
            WalkActionScriptTree(c[1], list, table);
        else
            list->Add(FActionPush::Integer(0));
        list->Add(new FActionReturn);
        return;
    case kForStatement: {
        auto* init = new FMyActionList;
        auto* condition = new FMyActionList;
        auto* step = new FMyActionList;
        auto* body = new FMyActionList;
        size_t i = 2;
        if (c[i].text != ";") {
            WalkActionScriptTree(c[i], init, table);
            init->Add(new FActionPop);
            i = 3;
        }
        ++i;
        if (c[i].text != ";") {
            WalkActionScriptTree(c[i], condition, table);
            ++i;
        }
        ++i;
        if (c[i].text != ")") {
            WalkActionScriptTree(c[i], step, table);
            step->Add(new FActionPop);
            ++i;
        }
        ++i;
        WalkActionScriptTree(c[i], body, table);
        list->Add(new FMyActionForLoop(init, condition, step, body));
        return;
    }
    case kArrayLiteral:
        EmitArguments(node, 1, list, table);
        list->Add(new FActionInitArray);
        return;
    case kNewExpression:
        EmitArguments(node, 3, list, table);
        EmitReference(c[1], list, kNone, false, table);
        list->Add(new FActionNewObject);
        return;
    case kHexNumber:
        list->Add(FActionPush::Integer(int32_t(uint32_t(std::strtoul(c[1].text.c_str(), nullptr, 16)))));
        return;
    default:
        for (const ASNode& child : c)
            WalkActionScriptTree(child, list, table);
        return;
    }
}

} // namespace tavex::filters::as
