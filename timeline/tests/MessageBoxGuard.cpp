// Every test of the programs that link this starts with a message-box
// handler in place: a box no test asked for (such as the zoom filter's when
// the filter library is missing) is answered with its default button and
// fails the test, instead of waiting for a click that never comes. A test
// that expects a box installs its own handler over this one.
#include <platform/win/MessageBox.h>

#include <gtest/gtest.h>

namespace {

class MessageBoxGuard final : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        tavex::SetMessageBoxHandler([](const tavex::MessageBoxCall& call) {
            ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
            return tavex::DefaultMessageBoxAnswer(call.type);
        });
    }
    void OnTestEnd(const ::testing::TestInfo&) override { tavex::SetMessageBoxHandler(nullptr); }
};

const bool g_installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new MessageBoxGuard);
    return true;
}();

} // namespace
