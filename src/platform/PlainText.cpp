/*
 * Escapes text that Qt would take for markup, inside a paragraph that keeps its blanks and lines.
 */
#include "platform/PlainText.h"

#include <QTextDocument>

QString PlainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
