/*
 * Supplies the fixed answer lists of the first-run questionnaire, turns a set of answers into a
 * mail text and stores that text in the settings. Each list is a function-local static that is
 * built on the first call and returned by reference, so all callers share one object. SendData
 * first makes sure a mail server setting exists, asking for one when needed. It then reads the
 * sender address, formats today's date and builds the text with BuildText. The text goes both into
 * the process-wide QMessage string and into the Q_Message setting. PromptTicked reads a stored
 * value on its own, apart from the rest.
 */
#include "services/ThanksFeedback.h"

#include "core/Settings.h"
#include "core/frmSplashInfo.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Runtime.h"
#include "services/MailWindow.h"

#include <QLocale>

namespace {

// Turns a setting name given as a Latin-1 C string into the QString key that the Settings calls
// take.
QString name(const char* setting)
{
    return QString::fromLatin1(setting);
}

}  // namespace

// One string for the whole process, empty until SendData fills it; the returned reference lets
// SendData overwrite it and others read it.
QString& QMessage()
{
    static QString text;
    return text;
}

namespace ThanksFeedback {

// The list is built once, on the first call, and every later call returns that same object.
const QStringList& AgeGroups()
{
    static const QStringList list{"16-24", "25-33", "34-42", "43-51", "52-60", "61+"};
    return list;
}

const QStringList& Genders()
{
    static const QStringList list{"Male", "Female"};
    return list;
}

const QStringList& Purchases()
{
    static const QStringList list{"Yes", "No"};
    return list;
}

const QStringList& Countries()
{
    static const QStringList list{
        "Afghanistan",
        "Albania",
        "Algeria",
        "American Samoa",
        "Andorra",
        "Angola",
        "Anguilla",
        "Antigua And Barbuda",
        "Argentina",
        "Armenia",
        "Aruba",
        "Australia",
        "Austria",
        "Azerbaijan",
        "Bahamas",
        "Bahrain",
        "Bangladesh",
        "Barbados",
        "Belarus",
        "Belgium",
        "Belize",
        "Benin",
        "Bermuda",
        "Bhutan",
        "Bolivia",
        "Bosnia And Herzegovina",
        "Botswana",
        "Brazil",
        "British Indian Ocean Terr.",
        "Brunei Darussalam",
        "Bulgaria",
        "Burkina Faso",
        "Burundi",
        "Cambodia",
        "Cameroon",
        "Canada",
        "Cape Verde",
        "Cayman Islands",
        "Central African Rep.",
        "Chad",
        "Chile",
        "China",
        "Christmas Island",
        "Cocos (Keeling) Islands",
        "Colombia",
        "Comoros",
        "Congo",
        "Congo, The Democratic Rep.",
        "Cook Islands",
        "Costa Rica",
        "Cote D'Ivoire",
        "Croatia(Hrvatska)",
        "Cuba",
        "Cyprus",
        "Czech Republic",
        "Denmark",
        "Djibouti",
        "Dominica",
        "Dominican Republic",
        "Ecuador",
        "Egypt",
        "El Salvador",
        "Equatorial Guinea",
        "Eritrea",
        "Estonia",
        "Ethiopia",
        "Falkland Isls. (Malvinas)",
        "Faroe Islands",
        "Fiji",
        "Finland",
        "France",
        "French Antilles",
        "French Guiana",
        "French Polynesia",
        "Gabon",
        "Gambia",
        "Georgia",
        "Germany",
        "Ghana",
        "Gibraltar",
        "Greece",
        "Greenland",
        "Grenada",
        "Guadeloupe",
        "Guam",
        "Guatamala",
        "Guinea",
        "Guinea - Bissau",
        "Guyana",
        "Haiti",
        "Honduras",
        "Hong Kong",
        "Hungary",
        "Iceland",
        "India",
        "Indonesia",
        "Iran",
        "Iraq",
        "Ireland",
        "Israel",
        "Italy",
        "Jamaica",
        "Japan",
        "Jordan",
        "Kazakhstan",
        "Kenya",
        "Kiribati Republic",
        "Korea(North)",
        "Korea (Repulic of)",
        "Kuwait",
        "Kyrgyztan",
        "Laos",
        "Latvia",
        "Lebanon",
        "Lesotho",
        "Liberia",
        "Libya",
        "Liechtenstein",
        "Lithuania",
        "Luxembourg",
        "Macau",
        "Macedonia",
        "Madagascar",
        "Malawi",
        "Malaysia",
        "Maldives",
        "Mali",
        "Malta",
        "Marshall Islands",
        "Martinique",
        "Mauritania",
        "Mauritius",
        "Mayotte Island",
        "Mexico",
        "Micronesia, Fed.States",
        "Maldova",
        "Monaco",
        "Mongolia",
        "Montserrat",
        "Morocco",
        "Mozambique",
        "Myanmar",
        "Namibia",
        "Nauru",
        "Nepal",
        "Netherlands",
        "Netherlands Antilles",
        "New Caledonia",
        "New Zealand",
        "Nicaragua",
        "Niger",
        "Nigeria",
        "Niue",
        "Norfolk Island",
        "Norway",
        "Oman",
        "Pakistan",
        "Palau",
        "Panama",
        "Papua New Guinea",
        "Peru",
        "Philippines",
        "Poland",
        "Portugal",
        "Puerto Rico",
        "Qatar",
        "Reunion Island",
        "Romania",
        "Russia",
        "Rwanda",
        "Saint Kitts and Nevis",
        "Saint Lucia",
        "Samoa",
        "San Marino",
        "Sao Tome and Principe",
        "Saudi Arabia",
        "Senegal Republic",
        "Seychelle Islands",
        "Sierra Leone",
        "Singapore",
        "Slovak Republic",
        "Slovenia",
        "Solomon Islands",
        "Somalia",
        "South Africa",
        "Spain",
        "Sri Lanka",
        "St.Helena",
        "St.Pierre And Miquelon",
        "St.Vincent & Grenadines",
        "Sudan",
        "Suriname",
        "Swaziland",
        "Sweden",
        "Switzerland",
        "Syria",
        "Taiwan, Rep. of China",
        "Tajikistan",
        "Tanzania",
        "Thailand",
        "Togo",
        "Tokelau",
        "Tonga",
        "Trinidad And Tobago",
        "Tunisia",
        "Turkey",
        "Turkmenistan",
        "Turks & Caicos Isls.",
        "Tuvalu",
        "Uganda",
        "Ukraine",
        "United Arab Emirates",
        "United Kingdom",
        "United States",
        "U.S. Virgin Islands",
        "Uruguay",
        "Uzbekistan",
        "Vanuatu",
        "Vatican City",
        "Venezuela",
        "Vietnam",
        "Wallis & Futuna Isls.",
        "Yemen",
        "Yugoslavia",
        "Zambia",
        "Zimbabwe",
    };
    return list;
}

const QStringList& WhereHeard()
{
    static const QStringList list{
        "I saw a commercial banner",      "I read a magazine article",
        "I read a newspaper article",     "I have seen it in a software site",
        "I heard about it in a chat",     "I heard in the newsgroups",
        "I heard in the message board",   "A friend recommends me",
        "I'm long time Tradewright user", "I forced to use it.",
    };
    return list;
}

// Builds 14 lines and joins them with rt::CrLf, giving 13 separators. They are a heading with the
// trademarks text spliced in, a 40-underscore underline indented by four spaces, and a blank line.
// Then come the date, the sender and six answers behind dotted labels that all pad to 17
// characters so the values line up. The comments close the text between two 52-underscore rules.
// An empty answer leaves its label followed by a single space.
QString BuildText(const Answers& a, const QString& email, const QString& date, const QString& trademarks)
{
    // One rule string is shared by the lines before and after the comments.
    const QString rule(52, QLatin1Char('_'));
    const QStringList lines{
        QStringLiteral("    Tradewright ") + trademarks + QStringLiteral(" First Time User Feedback"),
        QStringLiteral("    ") + QString(40, QLatin1Char('_')),
        QString(),
        QStringLiteral("Date............ ") + date,
        QStringLiteral("From............ ") + email,
        QStringLiteral("Group age....... ") + a.group,
        QStringLiteral("Gender.......... ") + a.gender,
        QStringLiteral("Country......... ") + a.country,
        QStringLiteral("Zip............. ") + a.zip,
        QStringLiteral("Parchase........ ") + a.par,
        QStringLiteral("Heard........... ") + a.where,
        rule,
        QStringLiteral("Comments: ") + a.comments,
        rule,
    };
    return lines.join(rt::CrLf);
}

bool SendData(const Answers& answers, QString* email)
{
    // Only these three fields decide; answers that set just the age group, zip, purchase or source
    // are refused, and no setting changes.
    if (answers.gender.isEmpty() && answers.country.isEmpty() && answers.comments.isEmpty())
        return false;

    // A stored server shorter than two characters counts as none, so an empty or one-letter value
    // leads to the prompt.
    if (Settings::GetSetting(name(Settings::EmailServer)).size() < 2) {
        const QString server = Dialogs::InputBox(MailTexts::MailServerPrompt(), MailTexts::MailServerTitle(),
                                                 MailTexts::MailServerDefault());
        // An empty reply ends the call before the server, address or message is stored.
        if (server.isEmpty())
            return false;
        // The typed server is kept, so the next call skips the prompt.
        Settings::SaveSetting(name(Settings::EmailServer), server);
    }

    const QString from = Settings::GetSetting(name(Settings::Email));
    // The caller's string is filled only from here on, so both early false returns leave it
    // untouched.
    if (email)
        *email = from;

    // The Clock date is formatted in the system locale's short format, so its look follows the
    // machine's locale.
    const QString date = QLocale::system().toString(Clock::Now().date(), QLocale::ShortFormat);
    // QMessage is set first, and the setting is written from it through MailTexts::ForSetting, so
    // both come from the same text.
    QMessage() = BuildText(answers, from, date, SplashInfo::LegalTrademarks());
    Settings::SaveSetting(name(Settings::Q_Message), MailTexts::ForSetting(QMessage()));
    return true;
}

bool PromptTicked(const QString& stored)
{
    if (stored.trimmed().isEmpty() || !rt::IsNumeric(stored))
        return true;
    return rt::Val(stored) != 0.0;
}

}  // namespace ThanksFeedback
