/*
 * Loads and saves the options by walking one table that pairs each value name with its field. Both
 * directions share that table, so a new option needs one row there besides its declaration.
 */
#include <shell/settings/VoruZidIzidConfig.h>

#include <utility>
#include <vector>

namespace {

// The record's fields with their value names, the colour first.
template <class Visit> void ForEachField(CVoruZidIzidConfig& c, Visit visit)
{
    const std::pair<LPCWSTR, int*> fields[] = {
        {u"SFXPlayerBackColor", &c.m_crPlayerBackColor},
        {u"SFXRunMovie", &c.m_bRunMovie},
        {u"SFXPackageAgain", &c.m_bPackageAgain},
        {u"SFXIncludeCodec", &c.m_bIncludeCodec},
        {u"SFXUsePlayer", &c.m_bUsePlayer},
        {u"SFXPlayerAutoplay", &c.m_bPlayerAutoplay},
        {u"SFXPlayerExit", &c.m_bPlayerExit},
        {u"SFXPlayerRepeat", &c.m_bPlayerRepeat},
        {u"SFXPlayerLastFrame", &c.m_bPlayerLastFrame},
        {u"SFXPlayerOnTop", &c.m_bPlayerOnTop},
        {u"SFXPlayerMaximized", &c.m_bPlayerMaximized},
        {u"SFXPlayerFullscreen", &c.m_bPlayerFullscreen},
        {u"SFXPlayerNoMenu", &c.m_bPlayerNoMenu},
        {u"SFXPlayerNoStatus", &c.m_bPlayerNoStatus},
        {u"SFXPlayerNoTitle", &c.m_bPlayerNoTitle},
        {u"SFXPlayerNoTool", &c.m_bPlayerNoTool},
        {u"SFXPlayerNoDrag", &c.m_bPlayerNoDrag},
    };
    // True for the first row only, which marks it as the colour. That row must stay at the top, or
    // SaveToKey would cut the colour down to 0 or 1.
    bool first = true;
    for (const auto& [name, field] : fields) {
        visit(name, *field, first);
        first = false;
    }
}

} // namespace

CVoruZidIzidConfig::CVoruZidIzidConfig() : CConfigBase(u"Presenter") {}

bool CVoruZidIzidConfig::LoadFromKey(HKEY& key)
{
    // A missing value takes the constructor's default of its field.
    CVoruZidIzidConfig defaults;
    std::vector<int> initial;
    // Defaults are collected by position and used up in the same order below, which works because
    // both walks follow one table. Entry 3, for example, is the 1 of SFXIncludeCodec.
    ForEachField(defaults, [&](LPCWSTR, int& value, bool) { initial.push_back(value); });
    size_t i = 0;
    ForEachField(*this, [&](LPCWSTR name, int& value, bool) {
        value = static_cast<int>(ReadRegistryDword(key, name, static_cast<DWORD>(initial[i++])));
    });
    return true;
}

bool CVoruZidIzidConfig::SaveToKey(HKEY& key)
{
    ForEachField(*this, [&](LPCWSTR name, int& value, bool colour) {
        // The colour keeps its full value; a switch holding 5 is written as 1.
        WriteRegistryDword(key, name, colour ? static_cast<DWORD>(value) : (value ? 1u : 0u));
    });
    return true;
}
