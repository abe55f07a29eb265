#pragma once

#include <QString>

// The product's web site: shown in the release message, opened by the web links, printed on the
// results.
inline const QString productWebAddress = QStringLiteral("https://velkora.example.org/");
