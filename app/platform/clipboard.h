/*
 * Interface for putting text on the clipboard; implementations supply setText.
 */
#pragma once

#include <QString>

// The system clipboard.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text) = 0;
};
