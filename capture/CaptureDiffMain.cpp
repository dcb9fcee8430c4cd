// capture-diff: the differences between two layout captures, one line each (CaptureDiff.h).
//
//     capture-diff before.json after.json
//
// Exit status 0 when the layouts are the same, 1 when they differ, 2 when a file cannot be
// read or is no capture.
#include "CaptureDiff.h"

#include <QFile>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: capture-diff before.json after.json\n");
        return 2;
    }
    QByteArray texts[2];
    for (int i = 0; i < 2; ++i) {
        QFile f(QFile::decodeName(argv[i + 1]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "capture-diff: cannot read %s: %s\n", argv[i + 1],
                         f.errorString().toLocal8Bit().constData());
            return 2;
        }
        texts[i] = f.readAll();
    }
    try {
        const auto differences = nuv::capture::DiffCaptures(texts[0], texts[1]);
        for (const auto& d : differences)
            std::printf("%s\n", nuv::capture::FormatDifference(d).toUtf8().constData());
        return differences.empty() ? 0 : 1;
    } catch (const nuv::capture::CaptureError& e) {
        std::fprintf(stderr, "capture-diff: %s\n", e.what());
        return 2;
    }
}
