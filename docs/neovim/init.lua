-- brackwise-lsp in Neovim 0.7 or later, without plugins: HTML buffers share
-- one server per folder, the folder being the workspace root (its
-- default.txt joins the tag lists). Load with `nvim -u`, or copy into
-- ~/.config/nvim/init.lua.
local servers = {} -- client id by root folder

vim.api.nvim_create_autocmd('FileType', {
  pattern = { 'html', 'xhtml' },
  callback = function(args)
    local root = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(args.buf), ':p:h')
    local id = servers[root]
    if not (id and vim.lsp.get_client_by_id(id)) then
      id = vim.lsp.start_client({
        name = 'brackwise',
        cmd = { vim.env.BRACKWISE_LSP or 'brackwise-lsp' },
        root_dir = root,
        -- init_options = { tagsFile = 'tags.txt' },
      })
      servers[root] = id
    end
    if id then
      vim.lsp.buf_attach_client(args.buf, id)
    end
  end,
})
