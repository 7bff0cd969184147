// The writer's records and the script compiler, byte for byte: operator
// codes, the branch offsets, the keyword-prefix readings of a text without
// white space, the built-ins, the string table and the quoting of strings.
#include <filters/ActionScript.h>
#include <filters/ActionScript_p.h>
#include <filters/SwfRecords.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A push record of one string: code, 16-bit length, type 0, the text and its closing zero. The
// length counts the type byte and the zero, so S("x") is 96 03 00 00 78 00, six bytes. Only the
// low length byte is filled, which limits the text to 253 bytes.
Bytes S(const std::string& s)
{
    Bytes b{0x96, uint8_t(s.size() + 2), 0, 0};
    b.insert(b.end(), s.begin(), s.end());
    return b + Bytes{0};
}

// A push record of one integer (type 7), low byte first, eight bytes in all. The unsigned copy
// makes the shifts well defined for negative values: I(-1) ends in four FF bytes.
Bytes I(int32_t v)
{
    const auto u = uint32_t(v);
    return {0x96, 5, 0, 7, uint8_t(u), uint8_t(u >> 8), uint8_t(u >> 16), uint8_t(u >> 24)};
}

// Expected after operations that leave no value on the stack, such as a set or a stop, so that the
// pop ending the statement has something to remove.
const Bytes kPlaceholder{0x96, 5, 0, 7, 0xCD, 0xCD, 0xCD, 0xCD};
const Bytes kPop{0x17}, kGetVariable{0x1C}, kSetVariable{0x1D}, kGetMember{0x4E}, kSetMember{0x4F}, kCallFunction{0x3D},
    kCallMethod{0x52}, kNot{0x12}, kPlay{0x06}, kStop{0x07}, kNewObject{0x40}, kInitArray{0x42}, kReturn{0x3E};

// The offset counts from the end of this five-byte record, so If(1) skips a single one-byte
// action. It is stored low byte first.
Bytes If(int16_t offset)
{
    return {0x9D, 2, 0, uint8_t(offset), uint8_t(uint16_t(offset) >> 8)};
}
// A negative offset jumps back: Jump(-83) stores AD FF.
Bytes Jump(int16_t offset)
{
    return {0x99, 2, 0, uint8_t(offset), uint8_t(uint16_t(offset) >> 8)};
}

Bytes Compile(const char* script)
{
    std::unique_ptr<FMyActionList> list(CompileActionScript(script));
    // A refused script gives this one byte, which differs from the empty result of an empty
    // script.
    if (!list)
        return {0xEE}; // refused
    return swfkit::BytesOf(*list);
}

TEST(SwfActionRecords, OperatorsWriteTheirCodesAndTheNegation)
{
    // The comparisons are built from "less" (0x48), "swap" (0x4D) and "not" (0x12): a <= b becomes
    // !(b < a). A requested negation is appended even where the operator already ends in one, so a
    // negated != has two. An unknown operator writes nothing of its own but keeps its negation.
    struct Case {
        const char* op;
        int negate;
        Bytes expected;
    } cases[] = {
        {"!=", 1, {0x49, 0x12, 0x12}},
        {"!=", 0, {0x49, 0x12}},
        {">", 0, {0x4D, 0x48}},
        {"<=", 0, {0x4D, 0x48, 0x12}},
        {">=", 0, {0x48, 0x12}},
        {">>", 0, {0x64}},
        {"&&", 0, {0x10}},
        {"??", 0, {}},
        {"??", 1, {0x12}},
    };
    for (const Case& c : cases) {
        FMyActionDoOp op(c.op, c.negate);
        EXPECT_EQ(swfkit::BytesOf(op), c.expected) << c.op << " " << c.negate;
    }
}

TEST(SwfActionRecords, PushesAndBranchesHaveTheirLayouts)
{
    MyFActionPushVariable fps("csMovieFPS", 15);
    const Bytes b = swfkit::BytesOf(fps);
    EXPECT_EQ(b.size(), 20u);
    // The 17 bytes are a type byte, ten characters and a zero for the name, then five for the
    // value; the three header bytes make 20.
    EXPECT_EQ(b[1] | b[2] << 8, 17);

    const char memory[] = "scaleMode\0\0noScale";
    // The text holds two zeros, so its length is passed: 9 + 2 + 7 = 18. The first zero ends
    // "scaleMode" and the second is the string type of "noScale", so one record pushes two
    // strings.
    MyFActionPushMemory push(memory, 18);
    const Bytes pushed = swfkit::BytesOf(push);
    EXPECT_EQ(pushed[1], 20);
    EXPECT_EQ(Bytes(pushed.begin() + 4, pushed.end()), Bytes(memory, memory + 18) + Bytes{0});

    FMyActionIf branch(nullptr, nullptr);
    branch.Add(new FActionStop);
    EXPECT_EQ(swfkit::BytesOf(branch), kNot + If(1) + kStop);

    // An empty else list writes no jump, so the offset stays 1 instead of growing by the five
    // bytes of a Jump.
    FMyActionIf noElse(new FMyActionList(new FActionPlay, nullptr), new FMyActionList);
    EXPECT_EQ(swfkit::BytesOf(noElse), kNot + If(1) + kPlay);

    FMyActionList empty;
    EXPECT_FALSE(empty.HasActions());
    EXPECT_TRUE(swfkit::BytesOf(empty).empty());
}

TEST(SwfTagRecords, OwnTagsWriteTheirBodies)
{
    FDTFileAttributes attributes(1, 0);
    // A short tag header is code * 64 + length, low byte first: 0x1144 is code 69 with length 4.
    EXPECT_EQ(swfkit::BytesOf(attributes), (Bytes{0x44, 0x11, 0x10, 0, 0, 0}));

    FDTVellomarVersion producer(new std::string("4.1.0"));
    const Bytes p = swfkit::BytesOf(producer);
    // The 31 is the length of the text, which is written without a closing zero.
    EXPECT_EQ(p[0] | p[1] << 8, 700 * 64 + 31);
    EXPECT_EQ(std::string(p.begin() + 2, p.end()), "Plindorex Vellomar Studio 4.1.0");

    MyFDTSoundStreamBlock_MP3 mp3(0, nullptr, 0, 0);
    // 0x04FF is code 19 with length 63, the mark of the long form, so a 32-bit length follows
    // although the body has just four bytes.
    EXPECT_EQ(swfkit::BytesOf(mp3), (Bytes{0xFF, 0x04, 4, 0, 0, 0, 0, 0, 0, 0}));

    MyFDTSoundStreamHead2 head(0x0A, 0, true, false, 2, 2205);
    EXPECT_EQ(swfkit::BytesOf(head), (Bytes{0x44, 0x0B, 0x0A, 0x0A, 0x9D, 0x08}));

    FDTMetadata metadata("<a>");
    EXPECT_EQ(swfkit::BytesOf(metadata), (Bytes{0x44, 0x13, '<', 'a', '>', 0}));
}

TEST(ActionScript, StatementsCompileToTheirSequences)
{
    // Arguments and array elements are pushed last first, followed by their count. In the ternary,
    // If(13) skips an integer push (8) and a Jump (5). Keywords match as prefixes: "newValue()"
    // reads as new Value(), and "elseCount" as else followed by Count.
    struct Case {
        const char* script;
        Bytes expected;
    } cases[] = {
        {"", {}},
        {"x = 1;", S("x") + I(1) + kSetVariable + kPlaceholder + kPop},
        {"a = b ? 1 : 2;",
         S("a") + S("b") + kGetVariable + kNot + If(13) + I(1) + Jump(8) + I(2) + kSetVariable + kPlaceholder + kPop},
        {"stop();", kStop + kPlaceholder + kPop},
        {"play(3);", kPlay + kPlaceholder + kPop},
        {"o.play();", I(0) + S("o") + kGetVariable + S("play") + kCallMethod + kPop},
        {"f(x, y);", S("y") + kGetVariable + S("x") + kGetVariable + I(2) + S("f") + kCallFunction + kPop},
        {"a.b = v;", S("a") + kGetVariable + S("b") + S("v") + kGetVariable + kSetMember + kPlaceholder + kPop},
        {"a += v;",
         S("a") + S("a") + kGetVariable + S("v") + kGetVariable + Bytes{0x47} + kSetVariable + kPlaceholder + kPop},
        {"a[i];", S("a") + kGetVariable + S("i") + kGetVariable + kGetMember + kPop},
        {"1 - 2 - 3;", I(1) + I(2) + Bytes{0x0B} + I(3) + Bytes{0x0B} + kPop},
        {"a > b;", S("a") + kGetVariable + S("b") + kGetVariable + Bytes{0x4D, 0x48} + kPop},
        {"[1, 2];", I(2) + I(1) + I(2) + kInitArray + kPop},
        {"[];", I(0) + kInitArray + kPop},
        {"newValue();", I(0) + S("Value") + kNewObject + kPop},
        {"if (a) b = 1; elseCount = 1;", S("a") + kGetVariable + kNot + If(int16_t(S("b").size() + 8 + 1 + 8 + 1 + 5)) +
                                             S("b") + I(1) + kSetVariable + kPlaceholder + kPop +
                                             Jump(int16_t(S("Count").size() + 8 + 1 + 8 + 1)) + S("Count") + I(1) +
                                             kSetVariable + kPlaceholder + kPop},
        {"returnValue = 1;", S("Value") + I(1) + kSetVariable + kPlaceholder + Bytes{0x3E}},
        {"return;", I(0) + kReturn},
        {"2.5; 25; 2e1; 0x1F; 0xFFFFFFFF;", Bytes{0x96, 5, 0, 1, 0x00, 0x00, 0x20, 0x40} + kPop + I(25) + kPop + I(2) +
                                                kPop + I(31) + kPop + I(-1) + kPop},
        {"0s5;", kPlaceholder + kPop},
        {"getURL('a', \"b\");", S("b") + S("a") + I(2) + S("getURL") + kCallFunction + kPop},
        {"gotoAndPlay(0);", I(0) + Bytes{0x9F, 1, 0, 1} + kPlaceholder + kPop},
        // Refused: a semicolon after a block, a comment, a unary minus.
        {"{x=1;};", {0xEE}},
        {"x=1; // c", {0xEE}},
        {"x=-a;", {0xEE}},
        {"gotoAndStop();", {0xEE}},
    };
    // The sum 8 + 1 + 8 + 1 in the if case is an integer push, the set, the placeholder and the
    // pop. With S("b") and the closing Jump the branch skips 6 + 18 + 5 = 29 bytes.
    for (const Case& c : cases)
        EXPECT_EQ(Compile(c.script), c.expected) << c.script;
}

TEST(ActionScript, LoopsAndFunctionsKeepTheirOffsets)
{
    const Bytes body = S("i") + S("i") + kGetVariable + I(1) + Bytes{0x47} + kSetVariable + kPlaceholder + kPop;
    const Bytes condition = S("i") + kGetVariable + I(3) + Bytes{0x48};
    const Bytes init = S("i") + I(0) + kSetVariable + kPlaceholder + kPop;
    // The step of the loop is written after its body, ahead of the jump back.
    const Bytes loopBody = S("x") + I(1) + kSetVariable + kPlaceholder + kPop + body;
    // The body has 56 bytes and the condition 16. The If skips the body and the closing Jump, 61
    // bytes. The Jump returns to the condition over 56 + 16 + 11 = 83 bytes, where 11 covers the
    // not, the If and the Jump itself.
    EXPECT_EQ(Compile("for (i = 0; i < 3; i += 1) x = 1;"),
              init + condition + kNot + If(int16_t(loopBody.size() + 5)) + loopBody +
                  Jump(int16_t(-int(condition.size() + loopBody.size() + 11))));
    EXPECT_EQ(Compile("for (;;) x = 1;"), kNot + If(int16_t(S("x").size() + 18 + 5)) + S("x") + I(1) + kSetVariable +
                                              kPlaceholder + kPop + Jump(int16_t(-int(S("x").size() + 18 + 11))));

    const Bytes fbody = S("a") + kGetVariable + kReturn;
    // Name, parameter count, parameter names and the size of the code, here 8. The record length
    // covers these ten bytes and not the code behind them.
    Bytes head{'f', 0, 2, 0, 'a', 0, 'b', 0, uint8_t(fbody.size()), 0};
    const Bytes expected = Bytes{0x9B, uint8_t(head.size()), 0} + head + fbody;
    EXPECT_EQ(Compile("function f(a, b) { return a; }"), expected);
}

TEST(ActionScript, TheDoActionOfAnEmptyScriptIsTheEndFlag)
{
    FCTMyDoAction empty("");
    EXPECT_TRUE(empty.Compiled());
    // 0x0301 is tag code 12 with length 1; the body is the end flag alone.
    EXPECT_EQ(swfkit::BytesOf(empty), (Bytes{0x01, 0x03, 0x00}));
    FCTMyDoAction refused("x=;");
    EXPECT_FALSE(refused.Compiled());
}

TEST(ActionScript, LiteralsGoToTheTableAndQuotingRoundTrips)
{
    tavex::filters::as::StringTable table;
    // Each literal is replaced by 0s and its index in the table. A backslash simply yields the
    // character after it, so \n becomes the letter n and not a line break.
    EXPECT_EQ(tavex::filters::as::ExtractStringLiterals("f('a\\'b', \"x\\ny'\")", table), "f(0s0, 0s1)");
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0], "a'b");
    EXPECT_EQ(table[1], "xny'");

    const CString text(u"say \"hi\" \\ é");
    const std::string quoted = QuoteActionScriptString(text);
    EXPECT_EQ(quoted, "\"say \\\"hi\\\" \\\\ \xC3\xA9\"");
    tavex::filters::as::ExtractStringLiterals(quoted, table);
    // The table was filled by the first call and now holds one entry, so each extraction starts it
    // afresh.
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0], "say \"hi\" \\ \xC3\xA9");
    EXPECT_EQ(QuoteActionScriptString(CString(u"")), "\"\"");
}

} // namespace
