-- brackwise-lsp in Neovim 0.7 or later, without plugins: HTML buffers share
-- one server per folder, the folder being the workspace root (its
-- default.txt joins the tag lists). Load with `nvim -u`, or copy into
-- ~/.config/nvim/init.lua.
--
-- The server is $BRACKWISE_LSP when that is set, else brackwise-lsp on PATH,
-- else the one built in this tree (build/lsp/brackwise-lsp, two folders up
-- from this file), so that `nvim -u docs/neovim/init.lua page.html` works
-- right after scripts/build.
local function server()
  if vim.env.BRACKWISE_LSP and vim.env.BRACKWISE_LSP ~= '' then
    return vim.env.BRACKWISE_LSP
  end
  if vim.fn.executable('brackwise-lsp') == 1 then
    return 'brackwise-lsp'
  end
  local here = vim.fn.fnamemodify(debug.getinfo(1, 'S').source:sub(2), ':p:h')
  local built = vim.fn.fnamemodify(here .. '/../../build/lsp/brackwise-lsp', ':p')
  if vim.fn.executable(built) == 1 then
    return built
  end
  return 'brackwise-lsp' -- Neovim then says that it cannot start it
end

local servers = {} -- client id by root folder

vim.api.nvim_create_autocmd('FileType', {
  pattern = { 'html', 'xhtml' },
  callback = function(args)
    local root = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(args.buf), ':p:h')
    local id = servers[root]
    if not (id and vim.lsp.get_client_by_id(id)) then
      id = vim.lsp.start_client({
        name = 'brackwise',
        cmd = { server() },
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
