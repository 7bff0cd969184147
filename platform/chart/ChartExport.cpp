// Export 4 (BMP) and 5 (EMF), both drawn by the screen's paint routine at
// the control's size, without the toolbar.
#include <platform/chart/Chart_p.h>
#include <platform/win/ui/Metafile.h>

#include <QFileInfo>
#include <QImage>
#include <QPainter>

// Checks the arguments, paints the chart once into an image or metafile device, then saves that;
// failures come back as HRESULTs.
STDMETHODIMP CChart::Export(long format, BSTR path)
{
    if (!path)
        return E_POINTER;
    if (format != Export_Bitmap && format != Export_Metafile)
        return E_INVALIDARG;
    const QString file = CStringFromBSTR(path).qt();
    // For "C:\out\a.bmp" the folder "C:\out" must already exist; it is not created here.
    if (file.isEmpty() || !QFileInfo(QFileInfo(file).absolutePath()).isDir())
        return E_FAIL;
    const QSize size = Size();
    if (format == Export_Bitmap) {
        QImage image(size, QImage::Format_RGB32);
        {
            // The inner block destroys the painter, ending its work before the image is read.
            QPainter painter(&image);
            Paint(painter, size, false);
        }
        // Naming "BMP" keeps the path's extension from choosing the format.
        return image.convertToFormat(QImage::Format_RGB888).save(file, "BMP") ? S_OK : E_FAIL;
    }
    CEmfPaintDevice device(size);
    {
        QPainter painter(&device);
        Paint(painter, size, false);
    }
    return device.Save(file) ? S_OK : E_FAIL;
}
