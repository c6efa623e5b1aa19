/*
 * Holds the two built-in tag lists as comma-separated text and splits it at each call. The entries
 * skip the normalising that a file's text gets, so they must stand here in their final form, with
 * '<' and '>' and no blanks.
 */
#include "builtintags.h"

namespace {

const char singleTagsText[] =
    "<!DOCTYPE>,<area>,<base>,<br>,<col>,<embed>,<hr>,<img>,<input>,<link>,<meta>,"
    "<param>,<source>,<track>,<wbr>,<command>,<keygen>,<menuitem>,<frame>,<basefont>";

// The pieces join into one string, so each line but the last must end in a comma: without it, <b>
// and <bdi> would become the one entry <b><bdi>.
const char doubleTagsText[] =
    "<a>,<abbr>,<acronym>,<address>,<applet>,<article>,<aside>,<audio>,<b>,"
    "<bdi>,<bdo>,<big>,<blockquote>,<body>,<button>,<canvas>,<caption>,<center>,<cite>,"
    "<code>,<colgroup>,<data>,<datalist>,<dd>,<del>,<details>,<dfn>,<dialog>,<dir>,"
    "<div>,<dl>,<dt>,<em>,<fieldset>,<figcaption>,<figure>,<font>,<footer>,<form>,"
    "<frameset>,<h1>,<h2>,<h3>,<h4>,<h5>,<h6>,<head>,<header>,<html>,<i>,"
    "<iframe>,<ins>,<kbd>,<label>,<legend>,<li>,<main>,<mark>,<meter>,<nav>,<noframes>,"
    "<noscript>,<object>,<ol>,<optgroup>,<output>,<p>,<picture>,<pre>,<progress>,<q>,"
    "<rp>,<rt>,<ruby>,<s>,<samp>,<script>,<section>,<select>,<small>,<span>,<strike>,"
    "<strong>,<style>,<sub>,<summary>,<sup>,<svg>,<table>,<tbody>,<td>,<template>,"
    "<textarea>,<tfoot>,<th>,<thead>,<time>,<title>,<tr>,<tt>,<u>,<ul>,<var>,<video>,"
    "<hgroup>,<map>,<math>,<menu>,<option>,<search>,<slot>";

QStringList splitList(const char *text)
{
    return QString::fromLatin1(text).split(QLatin1Char(','));
}

} // namespace

QStringList builtinSingleTags()
{
    return splitList(singleTagsText);
}

QStringList builtinDoubleTags()
{
    return splitList(doubleTagsText);
}
