// Inside the compiler: the parse tree, the string table and the walk that
// turns the tree into actions.
#pragma once

#include <filters/SwfRecords.h>

#include <string>
#include <vector>

namespace tavex::filters::as {

enum NodeKind : long {
    kStatement = 1000,
    kIdentifier = 1001,
    kPath = 1002,
    kParenthesized = 1003,
    kCall = 1004,
    kIfStatement = 1005,
    kPrimary = 1006,
    kOperatorChain = 1007,
    kConditional = 1008,
    kExpression = 1009,
    kAssignment = 1010,
    kStringRef = 1011,
    kFunctionDefinition = 1012,
    kFunctionLiteral = 1013,
    kReturnStatement = 1014,
    kForStatement = 1015,
    kArrayLiteral = 1016,
    kIndexed = 1017,
    kNewExpression = 1018,
    kArgumentList = 1019,
    kHexNumber = 1020,
    kBlock = 9999,
};

struct ASNode {
    long kind = 0;
    std::string text;
    std::vector<ASNode> children;
};

using StringTable = std::vector<std::string>;

std::string ExtractStringLiterals(const std::string& text, StringTable& table);
std::string RemoveWhitespace(const std::string& text);
std::string IntToString(int value);
// The tree of the braced, white-space-free text; false when the grammar
// does not take all of it.
bool ParseActionScript(const std::string& text, ASNode& root);

// Thrown inside the walk for a script outside the generator's limits.
struct OutsideLimits {
};

enum ReferenceMode { kNone = 0, kValue = 1, kCallRef = 2 };

void WalkActionScriptTree(const ASNode& node, FMyActionList* list, const StringTable& table);
void EmitReference(const ASNode& node, FMyActionList* list, int mode, bool member, const StringTable& table);
void EmitReferenceTail(FMyActionList* list, int mode, bool member);
int EmitArguments(const ASNode& node, size_t index, FMyActionList* list, const StringTable& table);
bool EmitBuiltinCall(const ASNode& call, FMyActionList* list, const StringTable& table);
size_t NextOperandIndex(size_t index);

} // namespace tavex::filters::as
