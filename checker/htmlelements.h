#pragma once

#include <cstdint>

// HTML's elements as its parser treats them, one row each: what the tree
// construction does with their start and end tags, and the groups the
// standard sorts them into. The check looks a name up once, in the tag set,
// and finds its row by the id it gets there; names HTML gives no rule to have
// id None and are handled as "any other" start and end tags.
namespace Html {

enum Element : uint8_t {
    None,
    A,
    Address,
    Applet,
    Area,
    Article,
    Aside,
    B,
    Base,
    Basefont,
    Bgsound,
    Big,
    Blockquote,
    Body,
    Br,
    Button,
    Caption,
    Center,
    Code,
    Col,
    Colgroup,
    Dd,
    Details,
    Dialog,
    Dir,
    Div,
    Dl,
    Dt,
    Em,
    Embed,
    Fieldset,
    Figcaption,
    Figure,
    Font,
    Footer,
    Form,
    Frame,
    Frameset,
    H1,
    H2,
    H3,
    H4,
    H5,
    H6,
    Head,
    Header,
    Hgroup,
    Hr,
    HtmlElement,
    I,
    Iframe,
    Image,
    Img,
    Input,
    Keygen,
    Li,
    Link,
    Listing,
    Main,
    Marquee,
    Math,
    Menu,
    Meta,
    Nav,
    Nobr,
    Noembed,
    Noframes,
    Noscript,
    Object,
    Ol,
    Optgroup,
    Option,
    P,
    Param,
    Plaintext,
    Pre,
    Rb,
    Rp,
    Rt,
    Rtc,
    Ruby,
    S,
    Script,
    Search,
    Section,
    Select,
    Small,
    Source,
    Strike,
    Strong,
    Style,
    Summary,
    Svg,
    Table,
    Tbody,
    Td,
    Template,
    Textarea,
    Tfoot,
    Th,
    Thead,
    Title,
    Tr,
    Track,
    Tt,
    U,
    Ul,
    Wbr,
    Xmp,
    ElementCount
};

// The groups, as bits.
enum Group : uint32_t {
    Special = 1u << 0,
    ScopeBoundary = 1u << 1,      // ends "in scope": applet, caption, html, table, td, th, ...
    TableScopeBoundary = 1u << 2, // html, table, template
    ImpliedEnd = 1u << 3,         // "generate implied end tags" ends it
    ImpliedEndThoroughly = 1u << 4,
    OmissibleEnd = 1u << 5, // HTML lets one leave its end tag out
    Formatting = 1u << 6,
    Marker = 1u << 7, // bounds the formatting elements that a tag can act on
    Void = 1u << 8,
    ListItemBoundary = 1u << 9, // special, but not address, div or p
    TablePart = 1u << 10,       // caption, col, colgroup, tbody, td, tfoot, th, thead, tr
    TableSection = 1u << 11,    // tbody, tfoot, thead
    Heading = 1u << 12,
    // A start tag that the table modes handle themselves, or whose end tag
    // does not simply close it when it is the current element.
    TableSensitive = 1u << 13,
    OwnEndSpecial = 1u << 14,
    HeadNoscriptContent = 1u << 15, // may stand in a noscript in the head
};

// What a start tag does in the body.
enum class StartRule : uint8_t {
    Generic,
    MergeIntoHtml,
    HeadContent,
    MergeIntoBody,
    Block,
    Heading,
    Form,
    ListItem,
    DefinitionItem,
    Plaintext,
    Button,
    Anchor,
    Nobr,
    Table,
    Hr,
    Input,
    Select,
    Option,
    Optgroup,
    RubyBase,
    RubyText,
    Ignored
};

// What an end tag does in the body.
enum class EndRule : uint8_t {
    Generic,
    Template,
    Body,
    HtmlEnd,
    Block,
    Form,
    Paragraph,
    ListItem,
    DefinitionItem,
    Heading,
    LineBreak,
    Formatting
};

// The insertion modes that follow from the current element once the body
// has begun.
enum class Mode : uint8_t { Body, Table, Caption, ColumnGroup, TableBody, Row, Cell, Inherit };

// Elements whose contents are text or foreign content that the check skips
// when their end tag follows: 1 + their index among these names, or 0.
constexpr int rawTextNameCount = 10;

struct ElementInfo
{
    const char *name;
    uint32_t groups;
    StartRule start;
    EndRule end;
    Mode mode;
    uint8_t rawText;
};

// By Element: one row for each, None first.
extern const ElementInfo elementRows[ElementCount];

inline const ElementInfo &info(Element element)
{
    return elementRows[element];
}
inline bool in(Element element, uint32_t groups)
{
    return (info(element).groups & groups) != 0;
}

// The names of the raw-text elements, by rawText - 1.
extern const char *const rawTextNames[rawTextNameCount];

} // namespace Html
