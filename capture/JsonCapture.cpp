// NuvJsonCapture.so: the reference layout capture tool (include/nuv/CaptureTool.h). Each capture
// becomes two files in the folder named by the key Folder of section [Capture] of the
// configuration file (a relative folder is taken from the configuration file's folder; the
// folder is made when missing):
//
//     <form class>-<code page>-<yyyyMMdd-HHmmss-zzz>.json   the layout, as handed over
//     <same name>.png                                       the picture of the dialog
//
// A name already taken gets "-2", "-3", ... The answer names both files, or says why nothing
// was written: no folder configured, a folder that cannot be made or written, a layout that is
// no JSON.
#include <nuv/CaptureTool.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstring>
#include <exception>

namespace {

void Answer(char* answer, size_t size, const QString& text) {
    if (answer == nullptr || size == 0)
        return;
    QByteArray bytes = text.toUtf8();
    // Cut at a character boundary.
    size_t n = static_cast<size_t>(bytes.size());
    if (n > size - 1) {
        n = size - 1;
        while (n > 0 && (static_cast<unsigned char>(bytes[static_cast<qsizetype>(n)]) & 0xC0) == 0x80)
            --n;
    }
    std::memcpy(answer, bytes.constData(), n);
    answer[n] = '\0';
}

// The value of key in section of an INI file (names without case, values trimmed, the
// first one wins); empty when absent.
QString IniValue(const QString& file, const QString& section, const QString& key) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    bool inSection = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('[')) {
            inSection = line.endsWith(']') &&
                        line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (inSection && eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

QString SafeName(QString text) {
    for (QChar& c : text)
        if (!c.isLetterOrNumber() && c != '_' && c != '-')
            c = '_';
    return text.isEmpty() ? QStringLiteral("form") : text;
}

bool Write(const QString& path, const char* data, qsizetype size, QString& error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data, size) != size || !f.commit()) {
        error = "Cannot write " + path + ": " + f.errorString();
        return false;
    }
    return true;
}

int Capture(const NuvCaptureRequest* request, char* answer, size_t answerSize) {
    if (request == nullptr || request->layoutJson == nullptr) {
        Answer(answer, answerSize, "No capture was handed over");
        return 1;
    }
    if (request->version != NUV_CAPTURE_TOOL_VERSION) {
        Answer(answer, answerSize,
               QString("This capture tool speaks version %1 of the capture interface, the "
                       "program version %2")
                   .arg(NUV_CAPTURE_TOOL_VERSION)
                   .arg(request->version));
        return 1;
    }
    const QString config = request->configFile != nullptr ? QString::fromUtf8(request->configFile)
                                                           : QString();
    QString folder = IniValue(config, "Capture", "Folder");
    if (folder.isEmpty()) {
        Answer(answer, answerSize,
               "The capture configuration " + config + " names no Folder to write to");
        return 1;
    }
    if (QDir::isRelativePath(folder))
        folder = QFileInfo(config).absoluteDir().filePath(folder);
    if (!QDir().mkpath(folder)) {
        Answer(answer, answerSize, "Cannot make the capture folder " + folder);
        return 1;
    }

    const QByteArray layout(request->layoutJson, static_cast<qsizetype>(request->layoutJsonSize));
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(layout, &parseError);
    if (!doc.isObject()) {
        Answer(answer, answerSize, "The layout handed over is no JSON object: " +
                                       parseError.errorString());
        return 1;
    }
    const QJsonObject form = doc.object().value("form").toObject();
    const QString stem = SafeName(form.value("class").toString()) + "-" +
                         SafeName(form.value("codePage").toString()) + "-" +
                         QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss-zzz");
    const QDir dir(folder);
    QString base = dir.filePath(stem);
    for (int n = 2; QFileInfo::exists(base + ".json") || QFileInfo::exists(base + ".png"); ++n)
        base = dir.filePath(stem + "-" + QString::number(n));

    QString error;
    if (!Write(base + ".json", layout.constData(), layout.size(), error) ||
        !Write(base + ".png", reinterpret_cast<const char*>(request->png),
               static_cast<qsizetype>(request->pngSize), error)) {
        QFile::remove(base + ".json");
        Answer(answer, answerSize, error);
        return 1;
    }
    Answer(answer, answerSize, "Saved " + base + ".json and " + base + ".png");
    return 0;
}

} // namespace

extern "C" NUV_CAPTURE_EXPORT uint32_t NuvCaptureToolVersion(void) {
    return NUV_CAPTURE_TOOL_VERSION;
}

extern "C" NUV_CAPTURE_EXPORT int NuvCaptureDialog(const NuvCaptureRequest* request, char* answer,
                                                   size_t answerSize) {
    // Nothing may unwind into the caller.
    try {
        return Capture(request, answer, answerSize);
    } catch (const std::exception& e) {
        Answer(answer, answerSize, QString("The capture failed: ") + e.what());
    } catch (...) {
        Answer(answer, answerSize, "The capture failed");
    }
    return 1;
}
