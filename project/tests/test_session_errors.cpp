// The texts of the session error codes.
#include <project/QVXSorvaSession.h>

#include <platform/win/StringTable.h>

#include <gtest/gtest.h>

#include <map>

namespace {

// A second language whose text for code 0 differs, to see that the table is
// made only once.
constexpr LANGID kGerman = 0x0407;
// Only id 400 gets a text in this language. It is the id that kIds pairs with code 0, so asking
// for code 0 tells which language the error texts were made from.
TAVEX_STRING_TABLE(kGerman, {{400, u"Kein Fehler"}})

// Every code with a text, in the words of the string table.
const std::map<int, std::u16string>& ExpectedTexts()
{
    // Codes 32 and 50 to 53 have no row here. The map is built on the first call and kept, so the
    // returned reference stays valid for every caller.
    static const std::map<int, std::u16string> texts = {
        {0, u"No error"},
        {1, u"A recording is not open"},
        {2, u"The recording paths are already set"},
        {3, u"The recording paths are not set"},
        {4, u"The recording needs to be saved"},
        {5, u"The recording file is damaged, or is missing one of its accompanying files.\nMake sure all of the "
            u"accompanying files (*.r02, *.r03, etc) are included (or available)."},
        {6, u"The document is already set"},
        {7, u"The temporary file is already set"},
        {8, u"An invalid path was specified"},
        {9, u"The project path is invalid"},
        {10, u"The project can't be saved"},
        {11, u"The disk is full"},
        {12, u"This recording is already imported into this project."},
        {13, u"Unable to create a folder for this recording."},
        {14, u"Unable to create a folder required for this recording."},
        {15, u"Unable to create a folder required for this recording."},
        {16, u"Unable to create a folder required for this recording."},
        {17, u"Unable to unzip the recording.\nMake sure all of the accompanying files (*.r02, *.r03, etc) are "
             u"included (or available)."},
        {18, u"Unable to open recording (invalid state detected)."},
        {19, u"Unable to give the recording a name (GUID)."},
        {20, u"Unable to find the recording name (GUID)."},
        {21, u"The recording name (GUID) cannot be validated."},
        {22, u"The system is out of memory"},
        {23, u"The encryption string is invalid"},
        {24, u"The recording contains invalid content. Please make sure the file was created with Tavex Recorder."},
        {25, u"The recording cannot be opened (internal configuration file error)."},
        {26, u"Files are missing from the recording."},
        {27, u"Unable to load the Markers for this recording."},
        {28, u"Unable to load the Segments for this recording."},
        {29, u"Unable to load the Video Clips for this recording."},
        {30, u"Unable to load the Title Clips for this recording."},
        {31, u"Unable to save the Markers for this recording."},
        {33, u"Unable to save the Video Clips for this recording."},
        {34, u"Unable to save the Title Clips for this recording."},
        {35, u"Unable to save unrecognized data."},
        {36, u"The recording cannot be opened (internal hardware configuration file error)."},
        {37, u"The deletion of the recording has been cancelled."},
        {38, u"Unable to delete the file."},
        {39, u"The file already exists."},
        {40, u"Can't create the file"},
        {41, u"Importing of the recording was cancelled."},
        {42, u"An invalid password was entered."},
        {43, u"Tavex Manager failed to load the screen video file(s).\nCheck that the proper video codec is "
             u"installed on this computer."},
        {44, u"Tavex Manager failed to load the camera video file(s).\nCheck that the proper video codec is "
             u"installed on this computer."},
        {45, u"Tavex Manager failed to load the audio file(s).\nCheck that the proper audio codec is installed on "
             u"this computer."},
        {46, u"The file could not be found."},
        {47, u"The file is an unsupported version."},
        {48, u"The data could not be read from the file."},
        {49, u"Failed while parsing the audio/video file"},
        {54, u"Invalid data in Survey edits file"},
        {55, u"Cannot save Survey edits file"},
    };
    return texts;
}

// The string-table ids the texts come from (a few, to see the table is not
// only right by accident of wording).
struct IdRow {
    int code;
    UINT id;
};
// Codes 0, 31, 33 and 41 sit at 400 plus the code, but 42 gives 367 and the rows after it do not
// follow that sum either. A lookup that merely added 400 would fail here.
constexpr IdRow kIds[] = {{0, 400},  {31, 431}, {33, 433}, {41, 441}, {42, 367}, {43, 570},
                          {45, 572}, {46, 773}, {48, 775}, {49, 155}, {54, 960}, {55, 939}};

} // namespace

TEST(SessionErrorTest, EveryCodeWithATextGivesItsStringTableText)
{
    for (int code = 0; code < QVXSorvaSession::SE_CODE_COUNT; ++code) {
        const auto expected = ExpectedTexts().find(code);
        // A code without a row is passed over, so this loop says nothing about it;
        // CodesWithoutTextLeaveTheTextAsItWas covers those codes.
        if (expected == ExpectedTexts().end())
            continue;
        // Starts filled, so that the comparison also shows that a call with append false replaces
        // the old content instead of adding to it.
        CString text(u"previous");
        ASSERT_TRUE(QVXSorvaSession::GetErrorText(text, code, false)) << "code " << code;
        EXPECT_EQ(text.toUtf8(), QString::fromStdU16String(expected->second).toStdString()) << "code " << code;
    }
    // A row lost from the map would only make the loop skip its code, so the size is checked too:
    // codes 0 to 55 are 56, less 32, 50, 51, 52 and 53 leaves 51.
    EXPECT_EQ(ExpectedTexts().size(), 51u) << "56 codes, five of them without text";
}

TEST(SessionErrorTest, TextsComeFromTheirStringTableIds)
{
    for (const IdRow& row : kIds) {
        CString fromTable;
        // The text is loaded directly by id, without ExpectedTexts, and a failed load ends the
        // test before an unfilled string can be compared.
        ASSERT_TRUE(fromTable.LoadString(row.id)) << "id " << row.id;
        CString text;
        ASSERT_TRUE(QVXSorvaSession::GetErrorText(text, row.code, false));
        EXPECT_EQ(text, fromTable) << "code " << row.code;
    }
}

TEST(SessionErrorTest, CodesWithoutTextLeaveTheTextAsItWas)
{
    // 32 and 50 to 53 are gaps inside the range, -1 lies below it, 56 is the first value past the
    // last code, and 1000 is far outside.
    for (int code : {32, 50, 51, 52, 53, -1, 56, 1000}) {
        CString text(u"Manager could not import the recording.\r\n");
        EXPECT_FALSE(QVXSorvaSession::GetErrorText(text, code, false)) << "code " << code;
        EXPECT_EQ(text, u"Manager could not import the recording.\r\n") << "code " << code;
        // Appending must fail the same way. The text is still the lead text from the call before,
        // so it can be used again.
        EXPECT_FALSE(QVXSorvaSession::GetErrorText(text, code, true)) << "code " << code;
        EXPECT_EQ(text, u"Manager could not import the recording.\r\n") << "code " << code;
    }
}

TEST(SessionErrorTest, AppendPutsTheTextAfterTheLeadText)
{
    // The lead text brings its own line break. The call puts nothing between the two parts, so the
    // result is the lead text followed directly by the text listed for code 41.
    CString text(u"Manager could not import the recording.\r\n");
    EXPECT_TRUE(QVXSorvaSession::GetErrorText(text, QVXSorvaSession::SE_IMPORT_CANCELLED, true));
    EXPECT_EQ(text, u"Manager could not import the recording.\r\nImporting of the recording was cancelled.");
}

TEST(SessionErrorTest, TheTableIsMadeOnceAndKeepsItsLanguage)
{
    // Makes sure the texts exist while the first language is still set. If this test ran alone
    // without the call, the texts could be made for the first time under kGerman.
    QVXSorvaSession::InitErrorTexts();
    const LANGID before = GetResourceLanguage();
    SetResourceLanguage(kGerman);
    CString german;
    german.LoadString(400);
    EXPECT_EQ(german, u"Kein Fehler") << "the string table itself now answers in the other language";
    // A repeated call must leave the texts alone; if it made them again, code 0 would now give
    // "Kein Fehler".
    QVXSorvaSession::InitErrorTexts();
    CString text;
    const bool found = QVXSorvaSession::GetErrorText(text, 0, false);
    // The other tests expect the first language, so it is put back before this one ends. No ASSERT
    // stands between the switch and this line, because its early return would skip the restore.
    SetResourceLanguage(before);
    EXPECT_TRUE(found);
    EXPECT_EQ(text, u"No error");
}
