/*
 * Decodes QR codes by running zbarimg through the shell; a picture is first saved as a temporary
 * grey PGM file, then takes the same path as a file.
 */
#include "tests/support/QrScan.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

bool HaveQrScanner() { return std::system("command -v zbarimg >/dev/null") == 0; }

std::string ScanQrFile(const std::string& path) {
    std::string text;
    // Its stderr carries the desktop bus's complaints, never the code.
    if (FILE* p = popen(("zbarimg --quiet --raw -Sdisable -Sqrcode.enable '" + path + "' 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) text.append(buffer, n);
        pclose(p);
    }
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string ScanQr(const engine::Picture& picture) {
    // The process id keeps test programs running at once off each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("qr-scan-" + std::to_string(getpid()) + ".pgm");
    {
        std::ofstream out(file, std::ios::binary);
        out << "P5\n" << picture.width << " " << picture.height << "\n255\n";
        // One byte of each three is the grey level: six bytes give pixels from bytes 0 and 3.
        for (size_t i = 0; i < picture.rgb.size(); i += 3) out.put(static_cast<char>(picture.rgb[i]));
    }
    // The block above has closed the stream, so the whole picture is on disk before zbarimg opens
    // it.
    std::string text = ScanQrFile(file.string());
    std::filesystem::remove(file);
    return text;
}
