#pragma once
#include <string>

#include "platform/Picture.h"

// What a real reader makes of a QR picture or file: zbarimg (Debian's zbar-tools), which checks
// the error correction and the format as a phone's camera app does. "" when it reads none.
bool HaveQrScanner();
std::string ScanQr(const engine::Picture& picture);
std::string ScanQrFile(const std::string& path);
