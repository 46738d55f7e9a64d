#pragma once

#include <QString>
#include <string>

// The chess library's reason for refusing a PGN or FEN ("illegal move Nf6", "FEN is empty"), in
// the active language; a reason it does not know stays in English.
QString importErrorReason(const std::string& reason);
