/*
 * Checks the two ways a message box gets its answer here: from an installed handler, or from a
 * default for its buttons when no widget application runs. RecordedBoxes keeps its handler
 * installed for its own lifetime and stores the calls in order. The handler must be gone before
 * the second test, or the defaults would not be seen.
 */
#include <platform/win/MessageBox.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Installs a handler for one test and takes it away again.
class RecordedBoxes
{
public:
    explicit RecordedBoxes(int answer)
    {
        // The handler captures this, so the object must stay in place until its destructor has
        // removed the handler.
        tavex::SetMessageBoxHandler([this, answer](const tavex::MessageBoxCall& call) {
            calls.push_back(call);
            return answer;
        });
    }
    ~RecordedBoxes() { tavex::SetMessageBoxHandler(nullptr); }
    std::vector<tavex::MessageBoxCall> calls;
};

} // namespace

TEST(MessageBox, AHandlerSeesEachBoxAndAnswersIt)
{
    RecordedBoxes boxes(IDRETRY);
    EXPECT_EQ(MessageBoxW(nullptr, u"Cannot delete", u"Caption", MB_RETRYCANCEL | MB_ICONEXCLAMATION), IDRETRY);
    EXPECT_EQ(AfxMessageBox(101, MB_YESNO), IDRETRY);
    ASSERT_EQ(boxes.calls.size(), 2u);
    EXPECT_EQ(boxes.calls[0].text, QStringLiteral("Cannot delete"));
    EXPECT_EQ(boxes.calls[0].caption, QStringLiteral("Caption"));
    EXPECT_EQ(boxes.calls[0].type, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    // The class library's box: a string-table text under the application's name.
    EXPECT_EQ(boxes.calls[1].text, QStringLiteral("Value %d of %s"));
    EXPECT_EQ(boxes.calls[1].caption, tavex::MessageBoxAppName());
}

TEST(MessageBox, WithoutWidgetsABoxGivesItsDefaultAnswer)
{
    struct Case {
        UINT type;
        int answer;
    };
    // The icon bits do not affect the answer: MB_YESNO with MB_ICONQUESTION still gives IDNO.
    const Case cases[] = {{MB_OK, IDOK},
                          {MB_OKCANCEL, IDCANCEL},
                          {MB_YESNO | MB_ICONQUESTION, IDNO},
                          {MB_YESNOCANCEL, IDCANCEL},
                          {MB_RETRYCANCEL, IDCANCEL},
                          {MB_ABORTRETRYIGNORE, IDABORT}};
    // This test program runs no widget application.
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxW(nullptr, u"text", u"caption", c.type), c.answer) << c.type;
}
