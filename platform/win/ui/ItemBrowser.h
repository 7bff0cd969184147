// The shell's folder browser in its form that also lists files: the user
// picks one item, and OK is enabled only while the check accepts the
// selected item's path. Tests replace the window with a chooser.
// Tests: tests/test_mnemonics.cpp.
#pragma once

#include <platform/win/CString.h>

#include <QString>

#include <functional>
#include <optional>

class QWidget;

struct ItemBrowserRequest {
    CString title;   // the text above the tree
    CString caption; // the window's caption once it opens
    std::function<bool(const QString& path)> okCheck;
};

// The chosen item's path, or nothing for Cancel.
std::optional<QString> BrowseForItem(QWidget* parent, const ItemBrowserRequest& request);

namespace tavex::win {
using ItemBrowserChooser = std::function<std::optional<QString>(const ItemBrowserRequest&)>;
// Replaces the window (tests); an empty chooser restores it.
void SetItemBrowserChooser(ItemBrowserChooser chooser);
} // namespace tavex::win
