// A picture of a form for the documentation and the tests: its client area inside a drawn
// window frame and caption bar, as PNG bytes or saved as a PNG file.
#include "ui/Forms.h"

#include "ui/qt/QtBridge.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLinearGradient>
#include <QPixmap>

namespace nuv {

namespace {

QImage FramedPicture(TCustomForm* form) {
    if (form == nullptr)
        return {};
    QWidget* w = WidgetOf(form);
    if (w == nullptr)
        return {};
    QCoreApplication::processEvents();
    QPixmap client = w->grab();
    bool framed = form->BorderStyle() != TBorderStyle::bsNone;
    int fw = framed ? FormFrameWidth / 2 : 0;
    int title = framed ? FormFrameHeight - FormFrameWidth : 0;
    QImage img(client.width() + 2 * fw, client.height() + title + 2 * fw, QImage::Format_RGB32);
    img.fill(ToQColor(clBtnFace));
    QPainter p(&img);
    if (framed) {
        // A window frame like the one the dialog gets on the desktop: border and caption bar.
        p.setPen(ToQColor(clBtnShadow));
        p.drawRect(0, 0, img.width() - 1, img.height() - 1);
        QRect bar(fw, fw, img.width() - 2 * fw, title);
        QLinearGradient g(bar.topLeft(), bar.topRight());
        g.setColorAt(0, ToQColor(clActiveCaption));
        g.setColorAt(1, ToQColor(clGradientActiveCaption));
        p.fillRect(bar, g);
        TFont captionFont;
        captionFont.Assign(form->Font());
        captionFont.SetHeight(-12);
        captionFont.SetStyle({fsBold});
        p.setFont(ToQFont(captionFont));
        p.setPen(ToQColor(clCaptionText));
        p.drawText(bar.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   ToQString(form->Caption()));
    }
    p.drawPixmap(fw, fw + title, client);
    p.end();
    return img;
}

} // namespace

bool GrabForm(TCustomForm* form, const std::string& path) {
    const QImage img = FramedPicture(form);
    return !img.isNull() && img.save(ToQString(path), "PNG");
}

std::string GrabFormPng(TCustomForm* form) {
    const QImage img = FramedPicture(form);
    if (img.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!img.save(&buffer, "PNG"))
        return {};
    return bytes.toStdString();
}

} // namespace nuv
