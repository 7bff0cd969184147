/*
 * Shows a file dialog whose Open button follows the request's check, or passes the request to an
 * installed chooser instead.
 */
#include <platform/win/ui/ItemBrowser.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

namespace {
tavex::win::ItemBrowserChooser g_chooser;
}

namespace tavex::win {
void SetItemBrowserChooser(ItemBrowserChooser chooser)
{
    g_chooser = std::move(chooser);
}
} // namespace tavex::win

std::optional<QString> BrowseForItem(QWidget* parent, const ItemBrowserRequest& request)
{
    if (g_chooser)
        return g_chooser(request);
    QFileDialog dialog(parent, request.caption.qt());
    // The lookup of the button box below needs Qt's own widgets, which a native dialog does not
    // have.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::LookIn, request.title.qt());
    auto update = [&dialog, &request](const QString& path) {
        if (auto* box = dialog.findChild<QDialogButtonBox*>())
            if (QPushButton* ok = box->button(QDialogButtonBox::Open))
                ok->setEnabled(!request.okCheck || request.okCheck(path));
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, update);
    // Sets the button's first state, before a selection change arrives, by checking an empty path.
    update(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString chosen = dialog.selectedFiles().first();
    // Checked again because the accepted path need not be the one last checked.
    if (request.okCheck && !request.okCheck(chosen))
        return std::nullopt;
    return chosen;
}
