/*
 * Turns the loosely typed JSON of client messages into the plain structs of the header. Small
 * helpers read one value into an optional, larger readers combine them, and an empty optional for
 * a needed field travels up, so that a caller gets a complete struct or nothing. Optional fields
 * are treated apart: absent or null gives a default, while a wrong type usually fails the whole
 * reading. The last functions work on URIs and language ids instead, and decide whether a document
 * is checked and as which template language. No state is kept between calls.
 */
#include "documentparams.h"

#include "markupsuffix.h"

#include <QJsonArray>
#include <QUrl>
#include <algorithm>
#include <climits>

namespace {

// Kept apart from the template table because these ids make a document checked without naming a
// template language.
const char *const checkedLanguages[] = {"html", "xhtml"};

// Language ids as editors name template languages: VS Code and its
// extensions, Neovim's and vim's file types.
struct LanguageId
{
    const char *id;
    TemplateLanguage language;
};

// Several ids may lead to one language, but an id should stand here once: the search stops at the
// first match.
const LanguageId templateLanguageIds[] = {
    {"htmldjango", TemplateLanguage::Django},
    {"django-html", TemplateLanguage::Django},
    {"jinja-html", TemplateLanguage::Jinja},
    {"jinja", TemplateLanguage::Jinja},
    {"jinja2", TemplateLanguage::Jinja},
    {"nunjucks", TemplateLanguage::Nunjucks},
    {"twig", TemplateLanguage::Twig},
    {"html.twig", TemplateLanguage::Twig},
    {"liquid", TemplateLanguage::Liquid},
    {"handlebars", TemplateLanguage::Handlebars},
    {"html.handlebars", TemplateLanguage::Handlebars},
    {"mustache", TemplateLanguage::Mustache},
    {"eruby", TemplateLanguage::Erb},
    {"erb", TemplateLanguage::Erb},
    {"ejs", TemplateLanguage::Ejs},
    {"php", TemplateLanguage::Php},
    {"vue", TemplateLanguage::Vue},
    {"gohtmltmpl", TemplateLanguage::Go},
    {"gotmpl", TemplateLanguage::Go},
};

// A missing key gives Undefined, and toObject() makes an empty object of any other type. Lookups
// can therefore be nested without checks, and one type test at the end catches a gap at any level.
QJsonValue field(const QJsonObject &object, const char *name)
{
    return object.value(QLatin1String(name));
}

// Clients may omit an optional field or send null; both count as not given, unlike a value of the
// wrong type.
bool isAbsentOrNull(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

// Counts far outside any text are clamped later; only their type matters here.
std::optional<int> integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Clamped before the cast, because converting a double outside the range of int is undefined
    // behaviour. 1e12 becomes INT_MAX, and 2.7 is cut to 2.
    return int(std::clamp(value.toDouble(), double(INT_MIN), double(INT_MAX)));
}

// Negative numbers pass, since only presence and type are tested.
std::optional<ProtocolPosition> positionOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const std::optional<int> line = integerOf(field(object, "line"));
    const std::optional<int> character = integerOf(field(object, "character"));
    if (!line || !character)
        return std::nullopt;
    return ProtocolPosition{*line, *character};
}

// The two ends aren't compared, so a range whose end lies before its start is passed on as it
// came.
std::optional<ProtocolRange> rangeOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const std::optional<ProtocolPosition> start = positionOf(field(object, "start"));
    const std::optional<ProtocolPosition> end = positionOf(field(object, "end"));
    if (!start || !end)
        return std::nullopt;
    return ProtocolRange{*start, *end};
}

std::optional<ContentChange> changeOf(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue text = field(object, "text");
    if (!text.isString())
        return std::nullopt;
    const QJsonValue rangeValue = field(object, "range");
    if (isAbsentOrNull(rangeValue))
        return ContentChange{std::nullopt, text.toString()};
    // A range that is present but malformed fails the change. Taken as absent, it would turn a
    // small edit into a replacement of the whole text.
    const std::optional<ProtocolRange> range = rangeOf(rangeValue);
    if (!range)
        return std::nullopt;
    return ContentChange{range, text.toString()};
}

// The root directory named by a URI that may be absent or null.
std::optional<QString> rootOf(const QJsonValue &uri)
{
    // An empty string means no root and lets workspaceSettings fall back to the other source;
    // nullopt means a wrong type and fails the reading. A URI that isn't a file: one also ends as
    // an empty string.
    if (isAbsentOrNull(uri))
        return QString();
    if (!uri.isString())
        return std::nullopt;
    return localPathOfUri(uri.toString());
}

// Only the first folder counts, even if it has no local path and a later one does. An entry
// without a uri gives an empty root, not a failure.
std::optional<QString> firstFolderRoot(const QJsonValue &folders)
{
    if (isAbsentOrNull(folders))
        return QString();
    if (!folders.isArray())
        return std::nullopt;
    const QJsonArray array = folders.toArray();
    if (array.isEmpty())
        return QString();
    return rootOf(field(array.first().toObject(), "uri"));
}

// Options that are neither absent nor an object fail here, and with them the whole of
// workspaceSettings.
std::optional<QString> tagsFileOf(const QJsonValue &options)
{
    if (isAbsentOrNull(options))
        return QString();
    if (!options.isObject())
        return std::nullopt;
    const QJsonValue tagsFile = field(options.toObject(), "tagsFile");
    if (isAbsentOrNull(tagsFile))
        return QString();
    if (!tagsFile.isString())
        return std::nullopt;
    return tagsFile.toString();
}

std::optional<bool> allowsOmittedEndTags(const QJsonValue &options)
{
    // Options of a wrong type can pass as false, since tagsFileOf rejects them in the same
    // reading.
    if (!options.isObject())
        return false;
    const QJsonValue allowed = field(options.toObject(), "allowOmittedEndTags");
    if (isAbsentOrNull(allowed))
        return false;
    if (!allowed.isBool())
        return std::nullopt;
    return allowed.toBool();
}

} // namespace

std::optional<WorkspaceSettings> workspaceSettings(const QJsonValue &initializeParams)
{
    if (!initializeParams.isObject())
        return std::nullopt;
    const QJsonObject params = initializeParams.toObject();
    const std::optional<QString> root = rootOf(field(params, "rootUri"));
    const std::optional<QString> folderRoot = firstFolderRoot(field(params, "workspaceFolders"));
    const QJsonValue options = field(params, "initializationOptions");
    const std::optional<QString> tagsFile = tagsFileOf(options);
    const std::optional<bool> omittedEndTags = allowsOmittedEndTags(options);
    // Each part must be well formed even if it goes unused: a malformed workspaceFolders fails the
    // reading although rootUri is good.
    if (!root || !folderRoot || !tagsFile || !omittedEndTags)
        return std::nullopt;
    WorkspaceSettings settings{root->isEmpty() ? *folderRoot : *root, *tagsFile, {}};
    settings.markup.allowOmittedEndTags = *omittedEndTags;
    return settings;
}

std::optional<OpenedDocument> openedDocument(const QJsonObject &params)
{
    const QJsonObject document = field(params, "textDocument").toObject();
    const QJsonValue uri = field(document, "uri");
    const QJsonValue languageId = field(document, "languageId");
    const std::optional<int> version = integerOf(field(document, "version"));
    const QJsonValue text = field(document, "text");
    // Types are tested, not contents, so an empty text is a valid document.
    if (!uri.isString() || !languageId.isString() || !version || !text.isString())
        return std::nullopt;
    return OpenedDocument{uri.toString(), languageId.toString(), *version, text.toString()};
}

// All or nothing, in the order sent: each range refers to the text left by the changes before it,
// so skipping a malformed one would misplace those that follow.
std::optional<DocumentChanges> documentChanges(const QJsonObject &params)
{
    const QJsonObject document = field(params, "textDocument").toObject();
    const QJsonValue uri = field(document, "uri");
    const std::optional<int> version = integerOf(field(document, "version"));
    const QJsonValue changeValues = field(params, "contentChanges");
    if (!uri.isString() || !version || !changeValues.isArray())
        return std::nullopt;
    DocumentChanges changes{uri.toString(), *version, {}};
    for (const QJsonValue &value : changeValues.toArray()) {
        const std::optional<ContentChange> change = changeOf(value);
        if (!change)
            return std::nullopt;
        changes.changes.append(*change);
    }
    return changes;
}

std::optional<QString> documentUri(const QJsonObject &params)
{
    const QJsonValue uri = field(field(params, "textDocument").toObject(), "uri");
    if (!uri.isString())
        return std::nullopt;
    return uri.toString();
}

// An empty array gives an empty list, which differs from nullopt. One entry without a string uri
// fails the whole list, and what happened to the file isn't read.
std::optional<QStringList> changedFileUris(const QJsonObject &params)
{
    const QJsonValue changes = field(params, "changes");
    if (!changes.isArray())
        return std::nullopt;
    QStringList uris;
    for (const QJsonValue &change : changes.toArray()) {
        const QJsonValue uri = field(change.toObject(), "uri");
        if (!uri.isString())
            return std::nullopt;
        uris << uri.toString();
    }
    return uris;
}

// Only the uri and the range are needed; a missing or malformed context just leaves the
// diagnostics empty and only unset.
std::optional<CodeActionParams> codeActionParams(const QJsonValue &params)
{
    const QJsonObject object = params.toObject();
    const std::optional<QString> uri = documentUri(object);
    const std::optional<ProtocolRange> range = rangeOf(field(object, "range"));
    const QJsonObject context = field(object, "context").toObject();
    if (!uri || !range)
        return std::nullopt;
    CodeActionParams request{*uri, *range, {}, std::nullopt};
    for (const QJsonValue &value : field(context, "diagnostics").toArray()) {
        const QJsonObject diagnostic = value.toObject();
        const std::optional<ProtocolRange> at = rangeOf(field(diagnostic, "range"));
        // Requests carry the diagnostics of other tools too, so a foreign or incomplete one is
        // skipped without failing the request.
        if (field(diagnostic, "source").toString() != QLatin1String("brackwise") || !at)
            continue;
        request.diagnostics.append({field(diagnostic, "code").toString(), at->start});
    }
    const QJsonValue only = field(context, "only");
    if (only.isArray()) {
        // Set even for an empty array, so that "no kinds listed" stays distinct from "only not
        // given". An entry that isn't a string becomes an empty kind.
        request.only = QStringList();
        for (const QJsonValue &kind : only.toArray())
            request.only->append(kind.toString());
    }
    return request;
}

// Whatever is missing on the way down counts as not supported, so there is no failure to report.
ClientEdits clientEdits(const QJsonObject &initializeParams)
{
    const QJsonObject edit =
        field(field(field(initializeParams, "capabilities").toObject(), "workspace").toObject(),
              "workspaceEdit")
            .toObject();
    ClientEdits edits;
    edits.documentChanges = field(edit, "documentChanges").toBool();
    // Creating a file can only be expressed inside documentChanges, so a client that lists
    // "create" without supporting those gets false for both.
    edits.createFiles =
        edits.documentChanges &&
        field(edit, "resourceOperations").toArray().contains(QStringLiteral("create"));
    return edits;
}

QString localPathOfUri(const QString &uri)
{
    const QUrl url(uri);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

bool isCheckedDocument(const QString &uri, const QString &languageId)
{
    for (const char *language : checkedLanguages) {
        if (languageId == QLatin1String(language))
            return true;
    }
    // The path leaves out scheme, query and fragment and needs no local file, so an unsaved
    // untitled:page.html is still recognised by its ending.
    const QString path = QUrl(uri).path();
    // What counts is whether a language was found, not which one. An unknown id doesn't rule a
    // document out, as the path is still tried.
    return templateLanguageOfId(languageId) || hasMarkupSuffix(path) ||
           templateLanguageOfSuffix(path);
}

// The comparison is exact and case-sensitive: "jinja2" gives Jinja, "Jinja2" gives nothing.
std::optional<TemplateLanguage> templateLanguageOfId(const QString &languageId)
{
    for (const LanguageId &entry : templateLanguageIds) {
        if (languageId == QLatin1String(entry.id))
            return entry.language;
    }
    return std::nullopt;
}
