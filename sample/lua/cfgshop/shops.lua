return { { id = 1, items = { 1001, 1002 } } }
