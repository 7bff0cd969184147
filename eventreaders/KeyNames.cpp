#include <eventreaders/KeyNames.h>

#include <algorithm>
#include <iterator>

namespace tavex::eventreaders {

namespace {

struct KeyName {
    int virtualKey;
    UINT stringId;
};

// One text serves both Select keys (0x29, 0x2A).
constexpr KeyName kKeyNames[] = {
    {0x08, 246}, {0x09, 247}, {0x0C, 248}, {0x0D, 249}, {0x10, 250}, {0x11, 251}, {0x12, 252}, {0x13, 253}, {0x14, 254},
    {0x15, 255}, {0x17, 258}, {0x18, 259}, {0x19, 260}, {0x1B, 262}, {0x1C, 263}, {0x1D, 264}, {0x1E, 265}, {0x1F, 266},
    {0x20, 267}, {0x21, 268}, {0x22, 269}, {0x23, 270}, {0x24, 271}, {0x25, 272}, {0x26, 273}, {0x27, 274}, {0x28, 275},
    {0x29, 276}, {0x2A, 276}, {0x2B, 277}, {0x2C, 278}, {0x2D, 279}, {0x2E, 280}, {0x2F, 281}, {0x5B, 282}, {0x5C, 283},
    {0x5D, 284}, {0x5F, 285}, {0x60, 286}, {0x61, 287}, {0x62, 288}, {0x63, 289}, {0x64, 290}, {0x65, 291}, {0x66, 292},
    {0x67, 293}, {0x68, 294}, {0x69, 295}, {0x6A, 296}, {0x6B, 297}, {0x6C, 298}, {0x6D, 299}, {0x6E, 300}, {0x6F, 301},
    {0x70, 302}, {0x71, 303}, {0x72, 304}, {0x73, 305}, {0x74, 306}, {0x75, 307}, {0x76, 308}, {0x77, 309}, {0x78, 310},
    {0x79, 311}, {0x7A, 312}, {0x7B, 313}, {0x7C, 314}, {0x7D, 315}, {0x7E, 316}, {0x7F, 317}, {0x80, 318}, {0x81, 319},
    {0x82, 320}, {0x83, 321}, {0x84, 322}, {0x85, 323}, {0x86, 324}, {0x87, 325}, {0x90, 326}, {0x91, 327}, {0xA0, 328},
    {0xA1, 329}, {0xA2, 330}, {0xA3, 331}, {0xA4, 332}, {0xA5, 333}, {0xA6, 334}, {0xA7, 335}, {0xA8, 336}, {0xA9, 337},
    {0xAA, 338}, {0xAB, 339}, {0xAC, 340}, {0xAD, 341}, {0xAE, 342}, {0xAF, 343}, {0xB0, 344}, {0xB1, 345}, {0xB2, 346},
    {0xB3, 347}, {0xB4, 348}, {0xB5, 349}, {0xB6, 350}, {0xB7, 351}, {0xBB, 352}, {0xBC, 353}, {0xBD, 354}, {0xBE, 355},
    {0xE5, 356}, {0xF6, 357}, {0xF7, 358}, {0xF8, 359}, {0xF9, 360}, {0xFA, 361}, {0xFB, 362}, {0xFD, 363},
};

struct TypedKey {
    int virtualKey;
    WCHAR plain;
    WCHAR shifted;
};

// Digits, punctuation and the keys that type white space; letters are
// computed. Caps Lock changes letters only.
constexpr TypedKey kTypedKeys[] = {
    {0x08, 0x08, 0x08},  {0x09, u'\t', u'\t'}, {0x0D, u'\r', u'\r'}, {0x1B, 0x1B, 0x1B},  {0x20, u' ', u' '},
    {0x30, u'0', u')'},  {0x31, u'1', u'!'},   {0x32, u'2', u'@'},   {0x33, u'3', u'#'},  {0x34, u'4', u'$'},
    {0x35, u'5', u'%'},  {0x36, u'6', u'^'},   {0x37, u'7', u'&'},   {0x38, u'8', u'*'},  {0x39, u'9', u'('},
    {0x60, u'0', u'0'},  {0x61, u'1', u'1'},   {0x62, u'2', u'2'},   {0x63, u'3', u'3'},  {0x64, u'4', u'4'},
    {0x65, u'5', u'5'},  {0x66, u'6', u'6'},   {0x67, u'7', u'7'},   {0x68, u'8', u'8'},  {0x69, u'9', u'9'},
    {0x6A, u'*', u'*'},  {0x6B, u'+', u'+'},   {0x6D, u'-', u'-'},   {0x6E, u'.', u'.'},  {0x6F, u'/', u'/'},
    {0xBA, u';', u':'},  {0xBB, u'=', u'+'},   {0xBC, u',', u'<'},   {0xBD, u'-', u'_'},  {0xBE, u'.', u'>'},
    {0xBF, u'/', u'?'},  {0xC0, u'`', u'~'},   {0xDB, u'[', u'{'},   {0xDC, u'\\', u'|'}, {0xDD, u']', u'}'},
    {0xDE, u'\'', u'"'}, {0xE2, u'\\', u'|'},
};

} // namespace

UINT KeyNameStringId(int virtualKey)
{
    const KeyName* end = std::end(kKeyNames);
    const KeyName* at = std::lower_bound(std::begin(kKeyNames), end, virtualKey,
                                         [](const KeyName& k, int vk) { return k.virtualKey < vk; });
    return at != end && at->virtualKey == virtualKey ? at->stringId : 0;
}

std::vector<int> NamedVirtualKeys()
{
    std::vector<int> keys;
    keys.reserve(std::size(kKeyNames));
    for (const KeyName& k : kKeyNames)
        keys.push_back(k.virtualKey);
    return keys;
}

int TranslateUsEnglishKey(int virtualKey, const BYTE (&keyState)[256], WCHAR* buffer, int bufferSize)
{
    if (bufferSize < 1)
        return 0;
    const bool shift = (keyState[kVkShift] & 0x80) != 0;
    const bool capsLock = (keyState[kVkCapital] & 1) != 0;
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        buffer[0] = static_cast<WCHAR>(shift != capsLock ? virtualKey : virtualKey + ('a' - 'A'));
        return 1;
    }
    for (const TypedKey& key : kTypedKeys) {
        if (key.virtualKey == virtualKey) {
            buffer[0] = shift ? key.shifted : key.plain;
            return 1;
        }
    }
    return 0;
}

} // namespace tavex::eventreaders
