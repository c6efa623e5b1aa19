" brackwise-check as vim's make program for HTML files: copy this file to
" ~/.vim/after/ftplugin/html.vim (and xhtml.vim), then :make checks the file
" and fills the quickfix list, one entry a fault, on the fault's character.
" Columns are asked for in bytes, as vim counts them; the summary line and
" anything else that is not a fault is left out of the list.
setlocal makeprg=brackwise-check\ --column-unit=byte\ %:S
setlocal errorformat=%f:%l:%c:\ %trror:\ %m,%f:%l:%c:\ %tarning:\ %m,%-G%.%#
