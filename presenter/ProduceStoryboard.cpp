/*
 * Renders a storyboard through a file writer, puts the movie in its place and writes a text report
 * about it. ProduceStoryboardFile settles the name and picks the route, ProduceWmvFile or
 * ProduceVideoFile. Each route fills a local CMovieConfig, so the user's settings stay unchanged,
 * and ends in RenderAndPlace, which renders to a temporary file, moves it and only then reports. A
 * false answer means that no file was placed. The options part of the report can also be made
 * without a writer, and then says which values are left automatic.
 */
#include <presenter/ProduceStoryboard.h>

#include <presenter/FileWriter.h>

#include <shell/settings/ManagerSettings.h>

#include <timeline/CTimeline.h>

#include <media/WMProfileSettings.h>
#include <media/QVXDShow.h>

#include <resources/manager/production_ids.h>

#include <utility/PathUtils.h>

#include <platform/vfw/Compressors.h>
#include <platform/vfw/Vfw.h>
#include <platform/win/MessageBox.h>
#include <platform/win/Sync.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

CString Text(UINT id)
{
    CString text;
    text.LoadString(id);
    return text;
}

// The Windows Media profile the full-motion route renders with: WMV2 video
// at the production's size and rate, WMA2 stereo sound at 44,100 Hz.
constexpr UINT kFullMotionProfile = 881;

// The text goes out as raw bytes, so its char16_t units make it UTF-16 in the machine's own byte
// order, with no byte order mark.
constexpr char16_t kFullMotionProfileText[] =
    uR"(<profile version="458752" name="Full Motion Video" description="Full motion video with stereo sound">
  <streamconfig majortype="{73647561-0000-0010-8000-00AA00389B71}" streamnumber="1" streamname="Audio Stream"
                inputname="Audio409" bitrate="64000" bufferwindow="3000">
    <wmmediatype subtype="{00000161-0000-0010-8000-00AA00389B71}" bfixedsizesamples="1" btemporalcompression="0" lsamplesize="2973">
      <waveformatex wFormatTag="353" nChannels="2" nSamplesPerSec="44100" nAvgBytesPerSec="8000" nBlockAlign="2973"
                    wBitsPerSample="16" codecdata=""/>
    </wmmediatype>
  </streamconfig>
  <streamconfig majortype="{73646976-0000-0010-8000-00AA00389B71}" streamnumber="2" streamname="Video Stream"
                inputname="Video409" bitrate="1000000" bufferwindow="5000">
    <videomediaprops maxkeyframespacing="30000000" quality="90"/>
    <wmmediatype subtype="{32564D57-0000-0010-8000-00AA00389B71}" bfixedsizesamples="0" btemporalcompression="1" lsamplesize="0">
      <videoinfoheader dwbitrate="1000000" dwbiterrorrate="0" avgtimeperframe="333333">
        <rcsource left="0" top="0" right="0" bottom="0"/>
        <rctarget left="0" top="0" right="0" bottom="0"/>
        <bitmapinfoheader biwidth="0" biheight="0" biplanes="1" bibitcount="24" bicompression="WMV2" bisizeimage="0"
                          bixpelspermeter="0" biypelspermeter="0" biclrused="0" biclrimportant="0"/>
      </videoinfoheader>
    </wmmediatype>
  </streamconfig>
</profile>)";

void RegisterFullMotionProfile()
{
    // A function's static is initialised once, even with several threads, so the profile is
    // registered on the first call and later calls do nothing.
    static const bool registered = [] {
        const auto* bytes = reinterpret_cast<const BYTE*>(kFullMotionProfileText);
        // sizeof counts bytes and includes the closing zero, which is one char16_t; the 2 taken
        // off leaves exactly the text.
        tavex::media::RegisterProfileResource(kFullMotionProfile,
                                              std::vector<BYTE>(bytes, bytes + sizeof kFullMotionProfileText - 2));
        return true;
    }();
    (void)registered;
}

void WriteReport(const CString& path, CMovieConfig& local, CFileWriter* writer, DWORD elapsed, CString& report)
{
    // Reads the file at its final path, as the size below does, so the report can be written only
    // after the move.
    const LONGLONG length = QVXDShow::GetStreamLength(path);
    report = Text(IDS_REPORT_FILES_CREATED) + path;
    CString piece;
    // The length is in units of 100 ns, so dividing by 10000 gives milliseconds: 95,400,000
    // becomes 9540 and prints as 10 sec. A negative length counts as 0. The temporaries live to
    // the end of the statement, which keeps the GetString pointers valid during Format.
    piece.Format(Text(IDS_REPORT_DURATION),
                 FormatTimeInterval(static_cast<DWORD>(std::max<LONGLONG>(length, 0) / 10000), 6).GetString());
    report += piece;
    report += Text(IDS_REPORT_SIZE) + FormatByteSize(GetFileSize64(path, 0), FALSE);
    piece.Format(Text(IDS_REPORT_PRODUCTION_TIME), FormatTimeInterval(elapsed, 6).GetString());
    report += piece;
    CString options;
    // Describes the local record, which holds the values the render really used, and not the
    // user's settings.
    DescribeProductionOptions(&local, options, writer);
    report += Text(IDS_REPORT_OPTIONS) + options;
}

// Renders with the local record and places the file; the route's shared end.
bool RenderAndPlace(const CString& path, CMovieConfig& local, WMProfileSettings* wm, CFileWriter* writer,
                    CString& report)
{
    // completeBaseName cuts only the last extension, so "trip.part1.wmv" passes on "trip.part1".
    writer->SetProductionSettings(&local, wm, CString(QFileInfo(path.qt()).completeBaseName()), nullptr, nullptr);
    const DWORD start = GetTickCount();
    CString temp;
    const CFileWriter::Outcome outcome = writer->Write(temp, nullptr);
    // Taken before any question is asked, so the user's thinking time does not count. The unsigned
    // subtraction stays right when the tick counter wraps once: from 0xFFFFFF00 to 0x100 is 512
    // ms.
    const DWORD elapsed = GetTickCount() - start;
    // Every exit without a placed file calls this, so no rendered leftovers stay on the disk. The
    // name may still be empty if the writer stopped early.
    const auto dropTemp = [&] {
        if (!temp.IsEmpty())
            QFile::remove(temp.qt());
    };
    // The writer has told the user why nothing came out.
    if (outcome == CFileWriter::Outcome::Failed) {
        dropTemp();
        return false;
    }
    // A cancelled render can still leave a usable part. It is kept only on a clear Yes, and No is
    // the default button; after Yes the part takes the same way as a full render.
    if (outcome == CFileWriter::Outcome::Cancelled &&
        AfxMessageBox(IDS_SAVE_RENDERED_PART, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES) {
        dropTemp();
        return false;
    }
    // The tests run from left to right, so the move is tried only with a temporary file that
    // exists.
    if (temp.IsEmpty() || !QFileInfo::exists(temp.qt()) || !MoveProducedFile(path, temp)) {
        dropTemp();
        return false;
    }
    WriteReport(path, local, writer, elapsed, report);
    return true;
}

} // namespace

CString FormatTimeInterval(DWORD milliseconds, int digits)
{
    // Whole seconds, rounded to the significant digits asked for.
    DWORD seconds = (milliseconds + 500) / 1000;
    // The number of decimal digits in the seconds; zero is handled apart because it has no
    // logarithm.
    const int length = seconds ? static_cast<int>(std::log10(double(seconds))) + 1 : 1;
    if (digits > 0 && length > digits) {
        // Integer division clears the digits beyond those asked for. With digits = 2, 12,999
        // seconds has length 5 and unit 1000, becomes 12,000 and prints as " 3 hr 20 min".
        const DWORD unit = static_cast<DWORD>(std::pow(10.0, length - digits));
        seconds = seconds / unit * unit;
    }
    const DWORD hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    CString text;
    CString part;
    if (hours) {
        part.Format(u" %u hr", hours);
        text += part;
    }
    if (minutes) {
        part.Format(u" %u min", minutes);
        text += part;
    }
    // Parts that are zero are left out, but a zero interval still prints " 0 sec". Each part
    // starts with a blank, so the result can follow a label directly.
    if (rest || (!hours && !minutes)) {
        part.Format(u" %u sec", rest);
        text += part;
    }
    return text;
}

double HighlightFrameRate(CFileWriter* writer, int maxHighlightRate)
{
    // Without a writer or a timeline the rate stays 0, and so does the result.
    QVXDSTimeline* timeline = writer ? writer->GetTimeline() : nullptr;
    double fps = 0;
    if (timeline) {
        int w = 0, h = 0, bits = 0;
        timeline->GetMaxProperties(&w, &h, &fps, &bits);
        if (auto* camera = dynamic_cast<CTimeline*>(timeline); camera && camera->HasCameraGroup()) {
            // Kept apart from fps so that a failed camera query leaves the timeline's own rate
            // standing. When it succeeds the higher of the two counts.
            double cameraFps = 0;
            if (SUCCEEDED(camera->GetMaxCameraProperties(&w, &h, &cameraFps, &bits)))
                fps = std::max(fps, cameraFps);
        }
    }
    // The setting is an upper bound: a timeline at 30 with a maximum of 15 gives 15, one at 10
    // stays at 10. A maximum of 0 or less gives 0.
    return std::min(fps, static_cast<double>(std::max(maxHighlightRate, 0)));
}

bool ProduceStoryboardFile(CString& name, CManagerSettings* settings, const CString& folder, CFileWriter* writer,
                           CString& report)
{
    if (!settings || !writer)
        return false;
    // The name is cleaned and given its extension before the search for a free one, since whether
    // a name is taken depends on the whole of it. The folder is cut to MAX_PATH characters for
    // that search.
    ReplaceInvalidFileNameChars(name, FALSE, u'_');
    SetProductionExtension(name, settings->m_MovieConfig.m_nProductionFormat);
    CString unique;
    if (!MakeUniqueFileName(folder.Left(MAX_PATH), u"Video", name, unique))
        return false;
    // The caller gets the final name back through this parameter, even when the production below
    // then fails.
    name = unique;
    // Format and configuration type must agree: ProduceWmvFile accepts only type 2 and
    // ProduceVideoFile any type but 2. A mismatch returns false before anything is rendered.
    return settings->m_MovieConfig.m_nProductionFormat == 4 ? ProduceWmvFile(name, settings, writer, report)
                                                            : ProduceVideoFile(name, settings, writer, report);
}

bool ProduceVideoFile(const CString& path, CManagerSettings* settings, CFileWriter* writer, CString& report)
{
    if (!settings || !writer)
        return false;
    const CMovieConfig& chosen = settings->m_MovieConfig;
    if (chosen.m_nMovieConfigType == 2)
        return false;
    CMovieConfig local;
    if (chosen.m_nMovieConfigType == 1) {
        // The lossless defaults come first because the lines below then replace some of them. Only
        // format, type, size, stretching and background are taken from the user's choice; other
        // choices of the user do not reach a lossless render.
        local.SetLosslessDefaults();
        local.m_nProductionFormat = chosen.m_nProductionFormat;
        local.m_nMovieConfigType = chosen.m_nMovieConfigType;
        local.m_nMovieSize = chosen.m_nMovieSize;
        local.m_nStdSizeIndex = chosen.m_nStdSizeIndex;
        local.m_nMovieWidth = chosen.m_nMovieWidth;
        local.m_nMovieHeight = chosen.m_nMovieHeight;
        local.m_bStretchToFit = chosen.m_bStretchToFit;
        local.m_crBackground = chosen.m_crBackground;
        if (writer->GetTimeline()) {
            // The cast drops the fraction, so 29.97 frames a second becomes 29. Without a timeline
            // the rate of the lossless defaults stays.
            const DWORD rate = static_cast<DWORD>(HighlightFrameRate(writer, chosen.m_nMaxHighlightFrameRate));
            local.m_frameRate.Set(rate, 1, 1);
        }
    } else {
        // Other types render with the user's record as it is, including its own frame rate.
        local.CopyFrom(chosen);
    }
    return RenderAndPlace(path, local, nullptr, writer, report);
}

bool ProduceWmvFile(const CString& path, CManagerSettings* settings, CFileWriter* writer, CString& report)
{
    if (!settings || !writer)
        return false;
    const CMovieConfig& chosen = settings->m_MovieConfig;
    if (chosen.m_nMovieConfigType != 2)
        return false;
    CMovieConfig local;
    local.CopyFrom(chosen);
    // Must come before the render, because the settings below name the profile only by its id.
    RegisterFullMotionProfile();
    WMProfileSettings wm;
    wm.m_nProfileResourceId = kFullMotionProfile;
    wm.m_bIndexMode = TRUE;
    if (writer->GetTimeline()) {
        const double fps = HighlightFrameRate(writer, chosen.m_nMaxHighlightFrameRate);
        // The movie record takes whole frames a second while the profile settings keep the
        // fraction: 29.97 is stored as 29 here and as 29.97 in m_dValue6.
        local.m_frameRate.Set(static_cast<DWORD>(fps), 1, 1);
        wm.m_dValue6 = fps;
    }
    return RenderAndPlace(path, local, &wm, writer, report);
}

// ---- the options' texts ----

void DescribeProductionOptions(const CMovieConfig* config, CString& text, CFileWriter* writer)
{
    // Cleared first, so a null record or a format other than 0 and 4 leaves an empty text and not
    // the caller's old one.
    text.Empty();
    if (!config || (config->m_nProductionFormat != 0 && config->m_nProductionFormat != 4))
        return;
    // Types 1 and 2 are fixed presets that one phrase describes; for other types the options are
    // listed one by one.
    if (config->m_nMovieConfigType == 1)
        text = Text(IDS_OPT_LOSSLESS);
    else if (config->m_nMovieConfigType == 2)
        text = Text(IDS_OPT_FULL_MOTION);
    else
        FormatProductionOptions(text, config, writer);
}

void FormatProductionOptions(CString& text, const CMovieConfig* config, CFileWriter* writer)
{
    if (!config) {
        text = Text(IDS_OPT_INVALID);
        return;
    }
    // These stay 0 without a writer, and 0 is what the parts below turn into the automatic or
    // largest size texts.
    int outWidth = 0, outHeight = 0, outBits = 0;
    double outFps = 0;
    if (writer)
        writer->GetOutputInfo(&outWidth, &outHeight, &outFps, &outBits);
    CString piece;
    // 1. The codec.
    const DWORD handler = config->m_dwAviHandler ? config->m_dwAviHandler : tavex::vfw::kQvxcFourCC;
    // Uncompressed frames are no installed compressor, yet no unknown codec.
    CString codec = Text(handler == mmioFOURCC('D', 'I', 'B', ' ') ? IDS_OPT_UNCOMPRESSED : IDS_UNKNOWN);
    // The name set above stays unless an installed compressor opens and describes itself.
    // ICGetInfo returns 0 on failure, and the handle is closed either way.
    if (HIC hic = ICOpen(ICTYPE_VIDEO, handler, ICMODE_QUERY)) {
        ICINFO info{};
        if (ICGetInfo(hic, &info, sizeof(info)))
            codec.Format(u"%ls", info.szDescription);
        ICClose(hic);
    }
    text = Text(IDS_OPT_VIDEO_CODEC) + codec + u"\r\n";
    // 2. Colours.
    const DWORD bits = config->m_nBitsPixel ? config->m_nBitsPixel : (writer ? DWORD(outBits) : 0);
    text += Text(IDS_OPT_COLORS);
    switch (bits) {
    // Zero means that neither the record nor the writer gave a depth. With a writer that is
    // unknown; without one the choice is still open, hence automatic.
    case 0:
        text += Text(writer ? IDS_UNKNOWN : IDS_OPT_AUTOMATIC);
        break;
    case 8:
        text += u"256";
        break;
    case 16:
        text += Text(IDS_OPT_HIGH_COLOR);
        break;
    case 24:
        text += Text(IDS_OPT_TRUE_COLOR);
        break;
    case 32:
        text += Text(IDS_OPT_TRUE_COLOR_32);
        break;
    // A depth outside the list leaves the value blank, though the line itself still appears.
    default:
        break;
    }
    text += u"\r\n";
    // 3. Frame rate.
    const FrameRateInfo& r = config->m_frameRate;
    double fps = r.scale ? double(r.rate / r.scale) : 0;
    // A rate of 0 in the record leaves the choice open, so the writer's actual rate is shown if
    // there is one.
    if (fps == 0 && writer)
        fps = outFps;
    text += Text(IDS_OPT_FRAME_RATE);
    if (fps == 0) {
        text += Text(IDS_OPT_AUTOMATIC);
    } else {
        // Prints the nearest whole number, so a writer's rate of 29.97 reads 30.
        piece.Format(u"%.0f", fps);
        text += piece;
    }
    text += u"\r\n";
    // 4. Size.
    int width = outWidth, height = outHeight;
    // Mode 1 looks the size up in the standard table, mode 2 takes the user's own numbers, and
    // other modes keep the writer's output size. An index that is not found sets both sides to 0,
    // which reads as the largest size below.
    if (config->m_nMovieSize == 1) {
        if (!QVXDSFileWriter::GetStandardSize(config->m_nStdSizeIndex, width, height))
            width = height = 0;
    } else if (config->m_nMovieSize == 2) {
        width = static_cast<int>(config->m_nMovieWidth);
        height = static_cast<int>(config->m_nMovieHeight);
    }
    text += Text(IDS_OPT_SIZE);
    if (width == 0 || height == 0) {
        text += Text(IDS_OPT_LARGEST);
    } else {
        piece.Format(u"%dx%d", width, height);
        text += piece;
    }
    text += u"\r\n";
    // 5, 6. Sound.
    CString audioCodec = config->m_strAudioCompressor == u"PCM" ? Text(IDS_OPT_PCM) : config->m_strAudioCompressor;
    CString audioFormat;
    if (const WAVEFORMATEX* f = config->m_pAudioFormat) {
        audioFormat.Format(u"%d%s", int(f->nSamplesPerSec), Text(IDS_OPT_HZ).GetString());
        // Compressed formats often carry 0 bits per sample, and the bit part is then left out.
        if (f->wBitsPerSample) {
            piece.Format(u", %d %s", int(f->wBitsPerSample), Text(IDS_OPT_BIT).GetString());
            audioFormat += piece;
        }
        // Thousands of bytes a second, never shown below 1: 176,400 gives 176, while 500 gives 0
        // and is shown as 1.
        const int kbs = static_cast<int>(f->nAvgBytesPerSec / 1000);
        piece.Format(u", %s, %d%s", Text(f->nChannels == 1 ? IDS_OPT_MONO : IDS_OPT_STEREO).GetString(),
                     kbs < 2 ? 1 : kbs, Text(IDS_OPT_KBS).GetString());
        audioFormat += piece;
    }
    // With sound switched off, whatever the record holds about codec and format is overruled.
    if (!config->m_bAviEncodeAudio) {
        audioCodec = Text(IDS_OPT_NO_AUDIO);
        audioFormat.Empty();
    }
    text += Text(IDS_OPT_AUDIO_CODEC) + audioCodec + u"\r\n";
    text += Text(IDS_OPT_AUDIO_FORMAT) + audioFormat;
    // Interleaving means nothing without sound, so the text ends here, with no closing line break.
    if (!config->m_bAviEncodeAudio)
        return;
    text += u"\r\n" + Text(IDS_OPT_INTERLEAVE);
    // The interval counts frames or seconds depending on m_bInterleaveByFrames, so the number is
    // always printed with its unit.
    if (config->m_bInterleave) {
        piece.Format(Text(IDS_OPT_EVERY), int(config->m_nInterleaveRate),
                     Text(config->m_bInterleaveByFrames ? IDS_OPT_FRAMES : IDS_OPT_SECONDS).GetString());
        text += piece;
    } else {
        text += Text(IDS_OPT_DISABLED);
    }
    text += u"\r\n";
}
