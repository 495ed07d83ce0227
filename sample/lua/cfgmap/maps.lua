return { { id = 1, name = "Valley town", scene = "valley" } }
