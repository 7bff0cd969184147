// The HTML helpers: resources, file links, builders, the version test and
// the cleaning of outside markup.
#include <platform/web/HtmlText.h>

#include <platform/testing/TestEnvironment.h>
#include <platform/win/ModuleResources.h>
#include <platform/win/Registry.h>

#include <gtest/gtest.h>

namespace {

TEST(HtmlText, ResourcesAreReadAsUtf16AndTooShortOnesAreEmpty)
{
    // The byte order mark is part of page, so the comparison below also demands that the loader
    // keeps it in the text it returns.
    const QString page = QStringLiteral("\uFEFF<p>Hi</p>");
    // QString counts UTF-16 units and QByteArray counts bytes, hence the factor of two: the 10
    // units of page make 20 bytes.
    QByteArray bytes(reinterpret_cast<const char*>(page.utf16()), page.size() * 2);
    tavex::win::RegisterModuleResource(CString(tavex::web::kHtmlResourceType), 64001, bytes);
    // One byte cannot hold a UTF-16 unit. Id 64003 is never registered, and both cases must give
    // an empty string.
    tavex::win::RegisterModuleResource(CString(tavex::web::kHtmlResourceType), 64002, QByteArray("x"));
    EXPECT_EQ(QVXNet::LoadHtmlResource(64001).qt(), page);
    EXPECT_TRUE(QVXNet::LoadHtmlResource(64002).IsEmpty());
    EXPECT_TRUE(QVXNet::LoadHtmlResource(64003).IsEmpty());
    tavex::win::UnregisterModuleResource(CString(tavex::web::kHtmlResourceType), 64001);
    tavex::win::UnregisterModuleResource(CString(tavex::web::kHtmlResourceType), 64002);
}

TEST(HtmlText, FileLinksAndBuilders)
{
    // The path mixes separators and holds a space on purpose: the backslash must turn into a slash
    // and the space into %20.
    CString path(u"/opt/Tavex Manager\\html_content");
    QVXNet::MakeFileUrl(path);
    EXPECT_EQ(path, CString(u"file:///opt/Tavex%20Manager/html_content"));
    EXPECT_EQ(QVXNet::BuildHtmlButton(u"Yes", u"UpdateYes", u"Y", 38, 32),
              CString(u"<button id=\"UpdateYes\" ACCESSKEY=\"Y\" style=\"width:38;height:32\">Yes</button>"));
    // A height of 0 drops the whole style attribute, the width of 38 included.
    EXPECT_EQ(QVXNet::BuildHtmlButton(u"Yes", u"UpdateYes", u"Y", 38, 0),
              CString(u"<button id=\"UpdateYes\" ACCESSKEY=\"Y\">Yes</button>"));
    EXPECT_EQ(QVXNet::BuildHtmlCheckbox(u"Ask", u"p", true),
              CString(u"<input type=\"checkbox\" name=\"p\" checked>Ask</input>"));
    EXPECT_EQ(QVXNet::BuildHtmlCheckbox(u"Ask", u"p", false),
              CString(u"<input type=\"checkbox\" name=\"p\" >Ask</input>"));
}

TEST(HtmlText, TheBrowserVersionTestReadsMajorAndMinor)
{
    tavex::ResetRegistryForTesting();
    EXPECT_FALSE(QVXNet::IsInternetExplorerVersionAtLeast(5, 5));
    CRegKey key;
    ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Internet Explorer"), ERROR_SUCCESS);
    key.SetStringValue(u"Version", u"6.0.2900.2180");
    EXPECT_TRUE(QVXNet::IsInternetExplorerVersionAtLeast(6, 0));
    // 6.0 passes against 5.5 although its minor 0 is below 5: the minor only decides when the
    // majors are equal.
    EXPECT_TRUE(QVXNet::IsInternetExplorerVersionAtLeast(5, 5));
    EXPECT_FALSE(QVXNet::IsInternetExplorerVersionAtLeast(7, 0));
    tavex::ResetRegistryForTesting();
}

TEST(HtmlText, OutsideMarkupKeepsOnlyPlainFormattingAndWebLinks)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // A refused link loses its opening tag but keeps its text and closing tag. Script and style go
    // together with their contents, while an iframe loses only its tags and leaves "t". Bare signs
    // become entities, and entities already present are not escaped a second time.
    const Case cases[] = {
        {u"<p class=\"bodytext\">A <b>new</b> <i>version</i><br>is out.</p>",
         u"<p class=\"bodytext\">A <b>new</b> <i>version</i><br>is out.</p>"},
        {u"<a href=\"https://x.example/d?a=1&amp;b=2\">Get</a>",
         u"<a href=\"https://x.example/d?a=1&amp;b=2\">Get</a>"},
        {u"<a href=\"javascript:alert(1)\">Get</a>", u"Get</a>"},
        {u"<a href=\"http://x.example/\" onclick=\"evil()\">Get</a>", u"<a href=\"http://x.example/\">Get</a>"},
        {u"<p onmouseover=\"evil()\">x</p>", u"<p>x</p>"},
        {u"a<script>alert('x')</script>b", u"ab"},
        {u"a<SCRIPT src=x></SCRIPT>b<style>p{}</style>c", u"abc"},
        {u"<img src=\"file:///etc/passwd\"><iframe src=x>t</iframe>", u"t"},
        {u"1 < 2 & 3 > 2 &amp; &#169; &copy;", u"1 &lt; 2 &amp; 3 &gt; 2 &amp; &#169; &copy;"},
        {u"<b>unclosed", u"<b>unclosed"},
        {u"<", u"&lt;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QVXNet::SanitizeHtmlFragment(CString(c.in)).qt(), QString::fromUtf16(c.out))
            << QString::fromUtf16(c.in).toStdString();
}

} // namespace
