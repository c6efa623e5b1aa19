// The text of each page as parse5 reads it: its text nodes in document order
// (a template's content included), and how many empty <p> elements its tree
// holds, the ones a stray </p> makes. Run by bench/fixcheck.py:
//
//   node fixtext.mjs LIST_FILE
//
// LIST_FILE holds one page path a line; the answer is one JSON object a line,
// {"texts": [...], "emptyParagraphs": N}, in the same order. The bytes are
// decoded as brackwise-check decodes them: UTF-8 unless a byte-order mark
// says UTF-16.

import { parse } from 'parse5';
import fs from 'node:fs';

function decoded(bytes) {
    if (bytes[0] === 0xff && bytes[1] === 0xfe)
        return new TextDecoder('utf-16le').decode(bytes.subarray(2));
    if (bytes[0] === 0xfe && bytes[1] === 0xff)
        return new TextDecoder('utf-16be').decode(bytes.subarray(2));
    return new TextDecoder('utf-8').decode(bytes);
}

function reading(text) {
    const texts = [];
    let emptyParagraphs = 0;
    const walk = (node) => {
        if (node.nodeName === '#text')
            texts.push(node.value);
        if (node.nodeName === 'p' && node.childNodes.length === 0)
            ++emptyParagraphs;
        for (const child of node.childNodes || [])
            walk(child);
        if (node.content)
            walk(node.content);
    };
    walk(parse(text));
    return { texts, emptyParagraphs };
}

const pages = fs.readFileSync(process.argv[2], 'utf8').split('\n').filter((line) => line);
const out = [];
for (const page of pages)
    out.push(JSON.stringify(reading(decoded(fs.readFileSync(page)))));
process.stdout.write(out.join('\n') + '\n');
