return { { name = "login", layer = 1 }, { name = "main", layer = 0 } }
