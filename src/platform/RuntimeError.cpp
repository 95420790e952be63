/*
 * Defines the exception the run-time functions raise, carrying the language's error number, a
 * description and a source, plus the standard message for each error number. The description is
 * also handed to std::runtime_error, so what() gives the same text as the stored QString.
 */
#include "platform/RuntimeError.h"

RuntimeError::RuntimeError(int number, const QString& description, const QString& source)
    : std::runtime_error(description.toStdString()), m_number(number), m_description(description), m_source(source)
{}

QString RuntimeError::standardDescription(int number)
{
    // Numbers 9 and 381 share the subscript text; any number not listed gets the generic
    // application-defined message, never an empty text.
    switch (number) {
    case 3: return QStringLiteral("Return without GoSub");
    case 5: return QStringLiteral("Invalid procedure call or argument");
    case 6: return QStringLiteral("Overflow");
    case 7: return QStringLiteral("Out of memory");
    case 9: return QStringLiteral("Subscript out of range");
    case 11: return QStringLiteral("Division by zero");
    case 13: return QStringLiteral("Type mismatch");
    case 52: return QStringLiteral("Bad file name or number");
    case 53: return QStringLiteral("File not found");
    case 55: return QStringLiteral("File already open");
    case 57: return QStringLiteral("Device I/O error");
    case 58: return QStringLiteral("File already exists");
    case 61: return QStringLiteral("Disk full");
    case 62: return QStringLiteral("Input past end of file");
    case 70: return QStringLiteral("Permission denied");
    case 71: return QStringLiteral("Disk not ready");
    case 75: return QStringLiteral("Path/File access error");
    case 76: return QStringLiteral("Path not found");
    case 91: return QStringLiteral("Object variable or With block variable not set");
    case 94: return QStringLiteral("Invalid use of Null");
    case 380: return QStringLiteral("Invalid property value");
    case 381: return QStringLiteral("Subscript out of range");
    case 35601: return QStringLiteral("Element not found");
    case 35602: return QStringLiteral("Key is not unique in collection");
    case 40006: return QStringLiteral("Wrong protocol or connection state for the requested transaction or request");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}
