// The writer's small ActionScript dialect compiled into SWF 5 actions: the
// end-of-movie script and the strings callers embed in it.
// Tests: tests/test_action_script.cpp.
#pragma once

#include <filters/SwfRecords.h>

#include <platform/win/CString.h>

#include <string>

// A new list the caller owns; null when the grammar does not take the
// whole text or the script is outside the generator's limits.
FMyActionList* CompileActionScript(const char* script);

// A DoAction tag (code 12) of the compiled script: the list's bytes, then
// ActionEndFlag 0x00.
class FCTMyDoAction : public FCTDoAction
{
public:
    explicit FCTMyDoAction(const char* script);
    // False when the script did not compile; such a tag is not added.
    bool Compiled() const { return m_compiled; }

private:
    bool m_compiled = false;
};

// A string literal of the dialect for the text: UTF-8 in double quotes,
// each double quote and backslash escaped with a backslash.
std::string QuoteActionScriptString(const CString& text);
