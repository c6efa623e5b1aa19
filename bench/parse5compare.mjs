// Compares brackwise-check with the tree that parse5 builds, offset by
// offset: the end tags that close nothing, the elements that end without an
// end tag that HTML lets one leave out, the elements whose required end tag
// does not come, and the '<' that start no tag. Run by bench/compare-with-parse5:
//
//   node parse5compare.mjs CHECK WORK_DIR GENERATED SEED SAMPLE DETAILS [NAME=DIR[:DIR...]]...
//
// CHECK is the brackwise-check program (or anything that writes its JSON
// report for the files it is given); WORK_DIR a folder for the generated
// pages; GENERATED how many pages to generate from SEED; SAMPLE how many
// pages to take from each corpus (0: all); DETAILS how many differing pages
// to show.

import { InsertionMode, Parser, Token } from 'parse5';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const END_TAG = Token.TokenType.END_TAG;

const VOID = new Set(['area', 'base', 'basefont', 'bgsound', 'br', 'col', 'embed', 'frame', 'hr',
    'image', 'img', 'input', 'keygen', 'link', 'meta', 'param', 'source', 'track', 'wbr']);
const OMISSIBLE = new Set(['html', 'head', 'body', 'li', 'dt', 'dd', 'p', 'rt', 'rp', 'rb', 'rtc',
    'optgroup', 'option', 'colgroup', 'caption', 'thead', 'tbody', 'tfoot', 'tr', 'td', 'th']);
const SELECT_START_TAGS = new Set(['html', 'option', 'optgroup', 'hr', 'select', 'input', 'keygen',
    'textarea', 'script', 'template']);
const SELECT_END_TAGS = new Set(['optgroup', 'option', 'select', 'template']);
const FORMATTING = new Set(['a', 'b', 'big', 'code', 'em', 'font', 'i', 'nobr', 's', 'small',
    'strike', 'strong', 'tt', 'u']);
const TEXT_ONLY = new Set(['title', 'textarea', 'xmp', 'iframe', 'noembed', 'noframes', 'script',
    'style']);
// parse5's errors for a '<' that starts no tag.
const BARE_ERRORS = new Set(['invalid-first-character-of-tag-name', 'missing-end-tag-name',
    'eof-before-tag-name']);

// --- parse5's tree, read back ---

class ReadBackParser extends Parser {
    constructor(options, readBack) {
        super(options);
        this.readBack = readBack;
    }
    onStartTag(token) {
        this.noteSelect(token, SELECT_START_TAGS);
        super.onStartTag(token);
    }
    onEndTag(token) {
        this.readBack.endTags.add(token.location.startOffset);
        this.noteSelect(token, SELECT_END_TAGS);
        super.onEndTag(token);
    }
    // A tag that parse5 drops inside a <select>, which the standard now keeps.
    noteSelect(token, kept) {
        const inSelect = this.insertionMode === InsertionMode.IN_SELECT ||
                         this.insertionMode === InsertionMode.IN_SELECT_IN_TABLE;
        if (inSelect && !kept.has(token.tagName))
            this.readBack.selectHoldsMore = true;
    }
    _setEndLocation(element, token) {
        // An end tag that closes an element of its own name belongs to it,
        // also where HTML opened the element without a start tag (html, head,
        // body, tbody, tr, colgroup); the empty p and br that HTML makes of a
        // stray </p> and </br> are not such elements.
        if (token && token.type === END_TAG && token.location &&
            this.treeAdapter.getTagName(element) === token.tagName) {
            const located = this.treeAdapter.getNodeSourceCodeLocation(element);
            if (located || (token.tagName !== 'p' && token.tagName !== 'br'))
                this.readBack.used.add(token.location.startOffset);
        }
        super._setEndLocation(element, token);
    }
}

export function readBack(text) {
    const result = { endTags: new Set(), used: new Set(), errors: [], bare: new Set(),
        quirks: false, selectHoldsMore: false };
    const options = {
        sourceCodeLocationInfo: true,
        scriptingEnabled: false,
        onParseError: error => result.errors.push(error),
    };
    const parser = new ReadBackParser(options, result);
    // Quirks mode is left out on purpose: tables always end an open <p>.
    const adapter = parser.treeAdapter;
    const setMode = adapter.setDocumentMode;
    adapter.setDocumentMode = (document, mode) => {
        if (mode === 'quirks')
            result.quirks = true;
        setMode.call(adapter, document, 'no-quirks');
    };
    // Where each '<' that starts no tag is: just before the unit the
    // tokenizer is at when it says so, or two before it after "</".
    const tokenizer = parser.tokenizer;
    const report = tokenizer._err;
    tokenizer._err = function (code, offset) {
        if (BARE_ERRORS.has(code)) {
            const at = this.preprocessor.offset;
            result.bare.add(text[at - 1] === '<' ? at - 1 : at - 2);
        }
        return report.call(this, code, offset);
    };
    parser.tokenizer.write(text, true);
    adapter.setDocumentMode = setMode;

    const elements = [];
    const walk = node => {
        for (const child of node.childNodes || []) {
            if (child.tagName)
                elements.push(child);
            walk(child);
            if (child.content)
                walk(child.content);
        }
    };
    walk(parser.document);

    // Pages of the classes left out on purpose: where HTML moves or opens
    // again a formatting element (the adoption agency: a copy without a
    // start tag of its own, or two elements from one start tag), and where a
    // <select> holds more than its options (read by the standard's newer
    // rules, which parse5 does not have yet).
    const classes = new Set();
    if (result.selectHoldsMore)
        classes.add('a <select> holding more than options');
    for (const element of elements) {
        const location = element.sourceCodeLocation;
        if (!location && FORMATTING.has(element.tagName))
            classes.add('formatting elements moved or opened again');
    }

    const found = { stray: new Set(), omitted: new Set(), unclosed: new Set(), bare: new Set() };
    const excludedFrom = []; // offsets after which nothing is compared
    const foreign = [];
    const byStart = new Map();
    for (const element of elements) {
        const location = element.sourceCodeLocation;
        if (!location || !location.startTag)
            continue;
        const start = location.startTag.startOffset;
        if (!byStart.has(start))
            byStart.set(start, []);
        byStart.get(start).push(element);
        const html = element.namespaceURI === 'http://www.w3.org/1999/xhtml';
        if (!html && (element.tagName === 'svg' || element.tagName === 'math'))
            foreign.push([location.startTag.endOffset, location.endTag ? location.endTag.startOffset
                                                                       : text.length]);
    }
    for (const [start, sharing] of byStart) {
        if (sharing.length > 1) {
            classes.add('formatting elements moved or opened again');
            continue;
        }
        const element = sharing[0];
        const name = element.tagName;
        const inHtml = element.namespaceURI === 'http://www.w3.org/1999/xhtml';
        if (!inHtml && name !== 'svg' && name !== 'math')
            continue;
        if (VOID.has(name) || name === 'plaintext')
            continue;
        if (element.sourceCodeLocation.endTag)
            continue;
        if (TEXT_ONLY.has(name))
            excludedFrom.push(start);
        (OMISSIBLE.has(name) ? found.omitted : found.unclosed).add(start);
    }
    found.bare = result.bare;
    for (const offset of result.endTags) {
        if (!result.used.has(offset))
            found.stray.add(offset);
    }
    for (const error of result.errors) {
        if (error.code === 'eof-in-tag')
            excludedFrom.push(0);
    }
    const inForeign = offset => foreign.some(([from, to]) => offset >= from && offset < to);
    const cut = excludedFrom.length ? Math.min(...excludedFrom) : Infinity;
    const kept = offset => !inForeign(offset) && offset <= cut;
    return { found, kept, quirks: result.quirks, cut: cut !== Infinity, classes };
}

// --- what brackwise-check says ---

const KINDS = { 'stray-closing-tag': 'stray', 'omitted-end-tag': 'omitted',
    'unclosed-element': 'unclosed', 'bare-less-than': 'bare' };

function brackwiseFaults(check, files) {
    const byPath = new Map();
    for (let i = 0; i < files.length; i += 400) {
        const batch = files.slice(i, i + 400);
        let output;
        try {
            output = execFileSync(check, ['--format', 'json', '--no-config', ...batch],
                                  { maxBuffer: 1 << 30 });
        } catch (error) {
            if (error.status !== 1)
                throw error;
            output = error.stdout;
        }
        for (const file of JSON.parse(output.toString()).files) {
            const faults = { stray: new Set(), omitted: new Set(), unclosed: new Set(),
                bare: new Set(), unknown: new Set() };
            for (const fault of file.faults) {
                if (KINDS[fault.kind])
                    faults[KINDS[fault.kind]].add(fault.offset);
                if (fault.kind === 'unknown-tag')
                    faults.unknown.add(fault.offset);
            }
            byPath.set(file.path, faults);
        }
    }
    return byPath;
}

// --- comparing ---

export function compare(html, faults) {
    const oracle = readBack(html);
    const differences = [];
    for (const kind of ['stray', 'omitted', 'unclosed', 'bare']) {
        const theirs = [...oracle.found[kind]].filter(oracle.kept)
            .filter(offset => kind !== 'unclosed' || !faults.unknown.has(offset));
        const ours = [...faults[kind]].filter(oracle.kept);
        const missing = theirs.filter(offset => !faults[kind].has(offset));
        const extra = ours.filter(offset => !oracle.found[kind].has(offset));
        if (missing.length || extra.length)
            differences.push({ kind, missing, extra });
    }
    return { differences, quirks: oracle.quirks, cut: oracle.cut, classes: oracle.classes };
}

// --- generated pages from HTML's vocabulary ---

function random(seed) {
    let state = seed >>> 0 || 1;
    return () => {
        state ^= state << 13;
        state >>>= 0;
        state ^= state >>> 17;
        state ^= state << 5;
        state >>>= 0;
        return state / 4294967296;
    };
}

export class Generator {
    constructor(seed) {
        this.rng = random(seed);
    }
    chance(p) { return this.rng() < p; }
    pick(list) { return list[Math.floor(this.rng() * list.length)]; }
    count(low, high) { return low + Math.floor(this.rng() * (high - low + 1)); }

    name(name) {
        if (!this.chance(0.15))
            return name;
        return [...name].map(c => (this.chance(0.5) ? c.toUpperCase() : c)).join('');
    }
    attributes() {
        let text = '';
        const n = this.chance(0.5) ? 0 : this.count(1, 3);
        for (let i = 0; i < n; ++i) {
            text += this.pick([' class="a b"', ' title="x > y"', " data-x='<b>c</b>'",
                ' href="?a=1&amp;b=2"', ' id=x', ' hidden', '\n  lang="en"', ' title="1<2"',
                " alt='a>b<c'", ' onclick="return a<b && c>d"', ' x=y/']);
        }
        return text;
    }
    start(name) { return '<' + this.name(name) + this.attributes() + '>'; }
    end(name) { return '</' + this.name(name) + '>'; }
    text() {
        return this.pick(['text', ' some words ', '1 < 2', 'a <= b', '<3', 'x << y', 'a &lt; b',
            '\n', ' ', 'word', '</>', 'c</ x>d']);
    }

    // An element; its end tag left out now and then, by mistake or by right.
    element(name, content, { omit = 0.1 } = {}) {
        let text = this.start(name) + content();
        if (!this.chance(omit))
            text += this.end(name);
        return text;
    }

    inline(depth) {
        const choice = this.rng();
        if (depth <= 0 || choice < 0.35)
            return this.text();
        if (choice < 0.45)
            return this.pick(['<br>', '<img src=x alt="y">', '<wbr>', '<input name=q>']);
        if (choice < 0.75) {
            const name = this.pick(['b', 'i', 'em', 'strong', 'code', 'small', 'a', 'u', 's']);
            return this.element(name, () => this.inlines(depth - 1), { omit: 0 });
        }
        if (choice < 0.85)
            return this.element(this.pick(['span', 'label', 'abbr', 'q', 'sub', 'sup', 'mark']),
                                () => this.inlines(depth - 1), { omit: 0.1 });
        if (choice < 0.9)
            return this.element(this.pick(['my-widget', 'x-note']), () => this.inlines(depth - 1));
        return this.ruby();
    }
    inlines(depth) {
        let text = '';
        for (let n = this.count(0, 3); n > 0; --n)
            text += this.inline(depth);
        return text;
    }
    ruby() {
        let text = this.start('ruby') + 'x';
        for (let n = this.count(1, 2); n > 0; --n) {
            text += this.element('rp', () => '(', { omit: 0.5 });
            text += this.element('rt', () => 'y', { omit: 0.5 });
            text += this.element('rp', () => ')', { omit: 0.5 });
        }
        return text + (this.chance(0.9) ? this.end('ruby') : '');
    }

    list() {
        const name = this.pick(['ul', 'ol', 'menu']);
        let text = this.start(name);
        for (let n = this.count(1, 4); n > 0; --n)
            text += this.element('li', () => this.flow(this.depth - 1), { omit: 0.5 });
        return text + (this.chance(0.9) ? this.end(name) : '');
    }
    definitions() {
        let text = this.start('dl');
        for (let n = this.count(1, 3); n > 0; --n) {
            text += this.element('dt', () => this.inlines(2), { omit: 0.5 });
            text += this.element('dd', () => this.flow(this.depth - 1), { omit: 0.5 });
        }
        return text + (this.chance(0.9) ? this.end('dl') : '');
    }
    table() {
        let text = this.start('table');
        if (this.chance(0.3))
            text += this.element('caption', () => this.inlines(1), { omit: 0.3 });
        if (this.chance(0.2))
            text += this.element('colgroup', () => '<col><col>', { omit: 0.5 });
        const rows = () => {
            let rowsText = '';
            for (let r = this.count(1, 3); r > 0; --r) {
                rowsText += this.element('tr', () => {
                    let cells = '';
                    for (let c = this.count(1, 3); c > 0; --c)
                        cells += this.element(this.pick(['td', 'th']),
                                              () => this.flow(this.depth - 1), { omit: 0.4 });
                    return cells;
                }, { omit: 0.4 });
            }
            return rowsText;
        };
        if (this.chance(0.5))
            text += rows();
        else
            for (const name of ['thead', 'tbody', 'tfoot'])
                if (this.chance(0.6))
                    text += this.element(name, rows, { omit: 0.4 });
        return text + (this.chance(0.95) ? this.end('table') : '');
    }
    form() {
        return this.element('form', () => {
            let text = '';
            for (let n = this.count(1, 3); n > 0; --n) {
                text += this.pick([
                    () => this.element('label', () => 'name'),
                    () => '<input name=a>',
                    () => this.element('textarea', () => this.pick(['a<b>c', 'x', '</div>']),
                                       { omit: 0 }),
                    () => this.select(),
                    () => this.element('fieldset', () => this.element('legend', () => 'l') +
                                                         this.flow(this.depth - 1)),
                ])();
            }
            return text;
        });
    }
    select() {
        let text = this.start('select');
        for (let n = this.count(1, 4); n > 0; --n) {
            if (this.chance(0.3)) {
                text += this.element('optgroup', () => {
                    let options = '';
                    for (let m = this.count(1, 2); m > 0; --m)
                        options += this.element('option', () => 'o', { omit: 0.5 });
                    return options;
                }, { omit: 0.5 });
            } else {
                text += this.element('option', () => 'o', { omit: 0.5 });
            }
        }
        return text + this.end('select');
    }
    block() {
        const choice = this.rng();
        --this.depth;
        let text;
        if (choice < 0.25)
            text = this.element('p', () => this.inlines(2), { omit: 0.4 });
        else if (choice < 0.45)
            text = this.element(this.pick(['div', 'section', 'blockquote', 'article', 'aside',
                                           'nav', 'header', 'footer', 'main', 'figure', 'address',
                                           'center', 'details', 'search']),
                                () => this.flow(this.depth));
        else if (choice < 0.53)
            text = this.element(this.pick(['h1', 'h2', 'h3', 'h4', 'h5', 'h6']),
                                () => this.inlines(2));
        else if (choice < 0.62)
            text = this.list();
        else if (choice < 0.68)
            text = this.definitions();
        else if (choice < 0.77)
            text = this.table();
        else if (choice < 0.83)
            text = this.form();
        else if (choice < 0.87)
            text = this.element('pre', () => this.inlines(1));
        else if (choice < 0.89)
            text = '<hr>';
        else if (choice < 0.9)
            text = this.element('button', () => this.inlines(1));
        else if (choice < 0.94)
            text = this.inlines(2);
        else if (choice < 0.97)
            text = this.stray();
        else
            text = this.element('script', () => this.pick(['if (a<b) x();', 'w("<p>")']),
                                { omit: 0 });
        ++this.depth;
        return text;
    }
    // An end tag that may close nothing.
    stray() {
        return this.end(this.pick(['p', 'div', 'li', 'span', 'td', 'section', 'dd', 'ul',
                                   'my-widget', 'h2', 'br', 'table', 'tr', 'form', 'body']));
    }
    flow(depth) {
        if (depth <= 0)
            return this.inlines(1);
        let text = '';
        for (let n = this.count(1, 4); n > 0; --n)
            text += this.chance(0.7) ? this.block() : this.inline(2);
        return text;
    }

    page() {
        this.depth = this.count(2, 5);
        let text = this.chance(0.9) ? '<!DOCTYPE html>\n' : '';
        const explicit = this.chance(0.7);
        if (explicit)
            text += this.start('html');
        if (this.chance(0.8)) {
            text += explicit || this.chance(0.5) ? this.start('head') : '';
            text += this.element('title', () => this.pick(['Tags: <div>', 'A & B', 't']),
                                 { omit: 0 });
            if (this.chance(0.5))
                text += '<meta charset="utf-8">';
            if (this.chance(0.3))
                text += this.element('style', () => 'p > a { }', { omit: 0 });
            if (this.chance(0.6))
                text += this.end('head');
        }
        const body = explicit || this.chance(0.5);
        if (body)
            text += this.start('body');
        text += this.flow(this.depth);
        if (this.chance(0.05))
            text += this.start('body');
        if (body && this.chance(0.7))
            text += this.end('body');
        if (explicit && this.chance(0.7))
            text += this.end('html');
        return text + '\n';
    }
}

// --- the pages ---

function hashOf(text) {
    return createHash('sha1').update(text).digest('hex');
}

function pagesUnder(folder) {
    const pages = [];
    const walk = dir => {
        let entries;
        try {
            entries = fs.readdirSync(dir, { withFileTypes: true });
        } catch {
            return;
        }
        for (const entry of entries) {
            const full = path.join(dir, entry.name);
            if (entry.isDirectory())
                walk(full);
            else if (entry.isFile() && /\.html?$/i.test(entry.name))
                pages.push(full);
        }
    };
    walk(folder);
    return pages.sort();
}

// The page's text as brackwise-check reads it, or null when it is not
// well-formed UTF-8 (offsets could then differ) or is XML.
function pageText(file) {
    const bytes = fs.readFileSync(file);
    let text;
    try {
        text = new TextDecoder('utf-8', { fatal: true, ignoreBOM: false }).decode(bytes);
    } catch {
        return null;
    }
    if (/^[\s\uFEFF]*<\?xml/.test(text))
        return null;
    return text;
}

function main() {
    const [check, workDir, generatedArg, seedArg, sampleArg, detailsArg, ...corpora] =
        process.argv.slice(2);
    const generated = Number(generatedArg);
    const sample = Number(sampleArg);
    let details = Number(detailsArg);
    const groups = [];

    if (generated > 0) {
        const dir = path.join(workDir, 'generated');
        fs.rmSync(dir, { recursive: true, force: true });
        fs.mkdirSync(dir, { recursive: true });
        const files = [];
        for (let i = 0; i < generated; ++i) {
            const file = path.join(dir, `page-${String(i).padStart(6, '0')}.html`);
            fs.writeFileSync(file, new Generator(Number(seedArg) * 1000003 + i).page());
            files.push(file);
        }
        groups.push({ name: 'generated', files, goal: 99.5 });
    }
    const seen = new Set();
    for (const word of corpora) {
        const [name, dirs] = word.split('=');
        let files = [];
        for (const dir of dirs.split(':'))
            files.push(...pagesUnder(dir));
        files = files.filter(file => {
            const key = hashOf(fs.readFileSync(file));
            if (seen.has(key))
                return false;
            seen.add(key);
            return true;
        });
        if (sample > 0 && files.length > sample)
            files = files.map(file => [hashOf(file), file]).sort().slice(0, sample)
                .map(([, file]) => file);
        groups.push({ name, files, goal: 99 });
    }

    let failed = false;
    for (const group of groups) {
        const texts = new Map();
        for (const file of group.files) {
            const text = pageText(file);
            if (text !== null)
                texts.set(file, text);
        }
        const faults = brackwiseFaults(check, [...texts.keys()]);
        let identical = 0;
        let compared = 0;
        let quirks = 0;
        let cut = 0;
        const byKind = {};
        const byClass = {};
        for (const [file, text] of texts) {
            const result = compare(text, faults.get(file));
            if (result.classes.size) {
                for (const name of result.classes)
                    byClass[name] = (byClass[name] || 0) + 1;
                continue;
            }
            ++compared;
            quirks += result.quirks;
            cut += result.cut;
            if (!result.differences.length) {
                ++identical;
                continue;
            }
            for (const difference of result.differences) {
                byKind[difference.kind] = (byKind[difference.kind] || 0) + 1;
            }
            if (details > 0) {
                --details;
                console.log(`  differs: ${file}`);
                for (const d of result.differences)
                    console.log(`    ${d.kind}: parse5 only ${JSON.stringify(d.missing.slice(0, 8))}` +
                                `, brackwise only ${JSON.stringify(d.extra.slice(0, 8))}`);
            }
        }
        const share = compared ? (100 * identical) / compared : 100;
        const met = share >= group.goal;
        failed = failed || !met;
        console.log(`${group.name}: ${identical} of ${compared} pages identical ` +
                    `(${share.toFixed(2)}%; goal >= ${group.goal}%: ${met ? 'met' : 'MISSED'})`);
        console.log(`  left out: ${group.files.length - texts.size} pages not UTF-8 or XML; ` +
                    `of the classes left out on purpose: ${JSON.stringify(byClass)}`);
        console.log(`  compared up to where the text ends in a tag or a text-only element ` +
                    `that is never closed: ${cut}; in quirks mode, read without it: ${quirks}`);
        if (Object.keys(byKind).length)
            console.log(`  pages differing by kind: ${JSON.stringify(byKind)}`);
    }
    process.exitCode = failed ? 1 : 0;
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href)
    main();
