// Shared by the player's tests: paths in the test home, message boxes
// recorded instead of shown, and the decoded image of a reader's frame.
#pragma once

#include <platform/testing/TestEnvironment.h>
#include <platform/win/MessageBox.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace playertest {

inline QString PathIn(const QString& name)
{
    return tavex::testing::Home() + "/" + name;
}
inline LPCWSTR W(const QString& s)
{
    return reinterpret_cast<LPCWSTR>(s.utf16());
}

// Records every box and answers OK while it lives.
class RecordedBoxes
{
public:
    RecordedBoxes()
    {
        previous_ = tavex::SetMessageBoxHandler([this](const tavex::MessageBoxCall& call) {
            texts.append(call.text);
            return IDOK;
        });
    }
    ~RecordedBoxes() { tavex::SetMessageBoxHandler(previous_); }
    QStringList texts;

private:
    tavex::MessageBoxHandler previous_;
};

} // namespace playertest
