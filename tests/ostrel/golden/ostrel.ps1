# PowerShell completion for ostrel
using namespace System.Management.Automation
using namespace System.Management.Automation.Language

Register-ArgumentCompleter -Native -CommandName 'ostrel' -ScriptBlock {
    param($wordToComplete, $commandAst, $cursorPosition)

    $command = 'ostrel'
    $pending = $null
    $ended = $false
    foreach ($element in ($commandAst.CommandElements | Select-Object -Skip 1)) {
        if ($element.Extent.EndOffset -ge $cursorPosition) { break }
        $word = $element.Extent.Text
        if ($pending) { $pending = $null; continue }
        if ($ended) { continue }
        if ($word -ceq '--') { $ended = $true; continue }
        switch -CaseSensitive -Exact ("$command;$word") {
            'ostrel;autocomplete' { $command = 'ostrel__autocomplete'; break }
            'ostrel;ac' { $command = 'ostrel__autocomplete'; break }
            'ostrel;config' { $command = 'ostrel__config'; break }
            'ostrel;cfg' { $command = 'ostrel__config'; break }
            'ostrel;find' { $command = 'ostrel__find'; break }
            'ostrel;f' { $command = 'ostrel__find'; break }
            'ostrel;rpc' { $command = 'ostrel__rpc'; break }
            'ostrel;node' { $command = 'ostrel__node'; break }
            'ostrel;n' { $command = 'ostrel__node'; break }
            'ostrel;network' { $command = 'ostrel__network'; break }
            'ostrel;net' { $command = 'ostrel__network'; break }
            'ostrel;recover' { $command = 'ostrel__recover'; break }
            'ostrel;rec' { $command = 'ostrel__recover'; break }
            'ostrel;xyzzy' { $command = 'ostrel__xyzzy'; break }
            'ostrel;--rcfile' { $pending = $word; break }
            'ostrel;--cfg' { $pending = $word; break }
            'ostrel;--rc' { $pending = $word; break }
            'ostrel;-p' { $pending = $word; break }
            'ostrel;--profile' { $pending = $word; break }
            'ostrel;-n' { $pending = $word; break }
            'ostrel;--network' { $pending = $word; break }
            'ostrel;-o' { $pending = $word; break }
            'ostrel;--output-format' { $pending = $word; break }
            'ostrel;--output_format' { $pending = $word; break }
            'ostrel;-l' { $pending = $word; break }
            'ostrel;--log-level' { $pending = $word; break }
            'ostrel;--log_level' { $pending = $word; break }
            'ostrel__autocomplete;--generate' { $pending = $word; break }
            'ostrel__autocomplete;--rcfile' { $pending = $word; break }
            'ostrel__autocomplete;--cfg' { $pending = $word; break }
            'ostrel__autocomplete;--rc' { $pending = $word; break }
            'ostrel__autocomplete;-p' { $pending = $word; break }
            'ostrel__autocomplete;--profile' { $pending = $word; break }
            'ostrel__autocomplete;-n' { $pending = $word; break }
            'ostrel__autocomplete;--network' { $pending = $word; break }
            'ostrel__autocomplete;-o' { $pending = $word; break }
            'ostrel__autocomplete;--output-format' { $pending = $word; break }
            'ostrel__autocomplete;--output_format' { $pending = $word; break }
            'ostrel__autocomplete;-l' { $pending = $word; break }
            'ostrel__autocomplete;--log-level' { $pending = $word; break }
            'ostrel__autocomplete;--log_level' { $pending = $word; break }
            'ostrel__config;import' { $command = 'ostrel__config__import'; break }
            'ostrel__config;scan' { $command = 'ostrel__config__scan'; break }
            'ostrel__config;profile' { $command = 'ostrel__config__profile'; break }
            'ostrel__config;p' { $command = 'ostrel__config__profile'; break }
            'ostrel__config;pro' { $command = 'ostrel__config__profile'; break }
            'ostrel__config;network' { $command = 'ostrel__config__network'; break }
            'ostrel__config;n' { $command = 'ostrel__config__network'; break }
            'ostrel__config;net' { $command = 'ostrel__config__network'; break }
            'ostrel__config;list' { $command = 'ostrel__config__list'; break }
            'ostrel__config;ls' { $command = 'ostrel__config__list'; break }
            'ostrel__config;show' { $command = 'ostrel__config__show'; break }
            'ostrel__config;cat' { $command = 'ostrel__config__show'; break }
            'ostrel__config;copy' { $command = 'ostrel__config__copy'; break }
            'ostrel__config;cp' { $command = 'ostrel__config__copy'; break }
            'ostrel__config;move' { $command = 'ostrel__config__move'; break }
            'ostrel__config;mv' { $command = 'ostrel__config__move'; break }
            'ostrel__config;delete' { $command = 'ostrel__config__delete'; break }
            'ostrel__config;rm' { $command = 'ostrel__config__delete'; break }
            'ostrel__config;del' { $command = 'ostrel__config__delete'; break }
            'ostrel__config;new' { $command = 'ostrel__config__new'; break }
            'ostrel__config;mk' { $command = 'ostrel__config__new'; break }
            'ostrel__config;--rcfile' { $pending = $word; break }
            'ostrel__config;--cfg' { $pending = $word; break }
            'ostrel__config;--rc' { $pending = $word; break }
            'ostrel__config;-p' { $pending = $word; break }
            'ostrel__config;--profile' { $pending = $word; break }
            'ostrel__config;-n' { $pending = $word; break }
            'ostrel__config;--network' { $pending = $word; break }
            'ostrel__config;-o' { $pending = $word; break }
            'ostrel__config;--output-format' { $pending = $word; break }
            'ostrel__config;--output_format' { $pending = $word; break }
            'ostrel__config;-l' { $pending = $word; break }
            'ostrel__config;--log-level' { $pending = $word; break }
            'ostrel__config;--log_level' { $pending = $word; break }
            'ostrel__config__import;--rcfile' { $pending = $word; break }
            'ostrel__config__import;--cfg' { $pending = $word; break }
            'ostrel__config__import;--rc' { $pending = $word; break }
            'ostrel__config__import;-p' { $pending = $word; break }
            'ostrel__config__import;--profile' { $pending = $word; break }
            'ostrel__config__import;-n' { $pending = $word; break }
            'ostrel__config__import;--network' { $pending = $word; break }
            'ostrel__config__import;-o' { $pending = $word; break }
            'ostrel__config__import;--output-format' { $pending = $word; break }
            'ostrel__config__import;--output_format' { $pending = $word; break }
            'ostrel__config__import;-l' { $pending = $word; break }
            'ostrel__config__import;--log-level' { $pending = $word; break }
            'ostrel__config__import;--log_level' { $pending = $word; break }
            'ostrel__config__scan;-f' { $pending = $word; break }
            'ostrel__config__scan;--force' { $pending = $word; break }
            'ostrel__config__scan;-u' { $pending = $word; break }
            'ostrel__config__scan;--update' { $pending = $word; break }
            'ostrel__config__scan;-m' { $pending = $word; break }
            'ostrel__config__scan;--matching' { $pending = $word; break }
            'ostrel__config__scan;--rcfile' { $pending = $word; break }
            'ostrel__config__scan;--cfg' { $pending = $word; break }
            'ostrel__config__scan;--rc' { $pending = $word; break }
            'ostrel__config__scan;-p' { $pending = $word; break }
            'ostrel__config__scan;--profile' { $pending = $word; break }
            'ostrel__config__scan;-n' { $pending = $word; break }
            'ostrel__config__scan;--network' { $pending = $word; break }
            'ostrel__config__scan;-o' { $pending = $word; break }
            'ostrel__config__scan;--output-format' { $pending = $word; break }
            'ostrel__config__scan;--output_format' { $pending = $word; break }
            'ostrel__config__scan;-l' { $pending = $word; break }
            'ostrel__config__scan;--log-level' { $pending = $word; break }
            'ostrel__config__scan;--log_level' { $pending = $word; break }
            'ostrel__config__profile;--rcfile' { $pending = $word; break }
            'ostrel__config__profile;--cfg' { $pending = $word; break }
            'ostrel__config__profile;--rc' { $pending = $word; break }
            'ostrel__config__profile;-p' { $pending = $word; break }
            'ostrel__config__profile;--profile' { $pending = $word; break }
            'ostrel__config__profile;-n' { $pending = $word; break }
            'ostrel__config__profile;--network' { $pending = $word; break }
            'ostrel__config__profile;-o' { $pending = $word; break }
            'ostrel__config__profile;--output-format' { $pending = $word; break }
            'ostrel__config__profile;--output_format' { $pending = $word; break }
            'ostrel__config__profile;-l' { $pending = $word; break }
            'ostrel__config__profile;--log-level' { $pending = $word; break }
            'ostrel__config__profile;--log_level' { $pending = $word; break }
            'ostrel__config__network;--rcfile' { $pending = $word; break }
            'ostrel__config__network;--cfg' { $pending = $word; break }
            'ostrel__config__network;--rc' { $pending = $word; break }
            'ostrel__config__network;-p' { $pending = $word; break }
            'ostrel__config__network;--profile' { $pending = $word; break }
            'ostrel__config__network;-n' { $pending = $word; break }
            'ostrel__config__network;--network' { $pending = $word; break }
            'ostrel__config__network;-o' { $pending = $word; break }
            'ostrel__config__network;--output-format' { $pending = $word; break }
            'ostrel__config__network;--output_format' { $pending = $word; break }
            'ostrel__config__network;-l' { $pending = $word; break }
            'ostrel__config__network;--log-level' { $pending = $word; break }
            'ostrel__config__network;--log_level' { $pending = $word; break }
            'ostrel__config__list;profile' { $command = 'ostrel__config__list__profile'; break }
            'ostrel__config__list;profiles' { $command = 'ostrel__config__list__profile'; break }
            'ostrel__config__list;pro' { $command = 'ostrel__config__list__profile'; break }
            'ostrel__config__list;p' { $command = 'ostrel__config__list__profile'; break }
            'ostrel__config__list;network' { $command = 'ostrel__config__list__network'; break }
            'ostrel__config__list;networks' { $command = 'ostrel__config__list__network'; break }
            'ostrel__config__list;net' { $command = 'ostrel__config__list__network'; break }
            'ostrel__config__list;n' { $command = 'ostrel__config__list__network'; break }
            'ostrel__config__list;--rcfile' { $pending = $word; break }
            'ostrel__config__list;--cfg' { $pending = $word; break }
            'ostrel__config__list;--rc' { $pending = $word; break }
            'ostrel__config__list;-p' { $pending = $word; break }
            'ostrel__config__list;--profile' { $pending = $word; break }
            'ostrel__config__list;-n' { $pending = $word; break }
            'ostrel__config__list;--network' { $pending = $word; break }
            'ostrel__config__list;-o' { $pending = $word; break }
            'ostrel__config__list;--output-format' { $pending = $word; break }
            'ostrel__config__list;--output_format' { $pending = $word; break }
            'ostrel__config__list;-l' { $pending = $word; break }
            'ostrel__config__list;--log-level' { $pending = $word; break }
            'ostrel__config__list;--log_level' { $pending = $word; break }
            'ostrel__config__list__profile;--rcfile' { $pending = $word; break }
            'ostrel__config__list__profile;--cfg' { $pending = $word; break }
            'ostrel__config__list__profile;--rc' { $pending = $word; break }
            'ostrel__config__list__profile;-p' { $pending = $word; break }
            'ostrel__config__list__profile;--profile' { $pending = $word; break }
            'ostrel__config__list__profile;-n' { $pending = $word; break }
            'ostrel__config__list__profile;--network' { $pending = $word; break }
            'ostrel__config__list__profile;-o' { $pending = $word; break }
            'ostrel__config__list__profile;--output-format' { $pending = $word; break }
            'ostrel__config__list__profile;--output_format' { $pending = $word; break }
            'ostrel__config__list__profile;-l' { $pending = $word; break }
            'ostrel__config__list__profile;--log-level' { $pending = $word; break }
            'ostrel__config__list__profile;--log_level' { $pending = $word; break }
            'ostrel__config__list__network;--rcfile' { $pending = $word; break }
            'ostrel__config__list__network;--cfg' { $pending = $word; break }
            'ostrel__config__list__network;--rc' { $pending = $word; break }
            'ostrel__config__list__network;-p' { $pending = $word; break }
            'ostrel__config__list__network;--profile' { $pending = $word; break }
            'ostrel__config__list__network;-n' { $pending = $word; break }
            'ostrel__config__list__network;--network' { $pending = $word; break }
            'ostrel__config__list__network;-o' { $pending = $word; break }
            'ostrel__config__list__network;--output-format' { $pending = $word; break }
            'ostrel__config__list__network;--output_format' { $pending = $word; break }
            'ostrel__config__list__network;-l' { $pending = $word; break }
            'ostrel__config__list__network;--log-level' { $pending = $word; break }
            'ostrel__config__list__network;--log_level' { $pending = $word; break }
            'ostrel__config__show;profile' { $command = 'ostrel__config__show__profile'; break }
            'ostrel__config__show;profiles' { $command = 'ostrel__config__show__profile'; break }
            'ostrel__config__show;pro' { $command = 'ostrel__config__show__profile'; break }
            'ostrel__config__show;p' { $command = 'ostrel__config__show__profile'; break }
            'ostrel__config__show;network' { $command = 'ostrel__config__show__network'; break }
            'ostrel__config__show;networks' { $command = 'ostrel__config__show__network'; break }
            'ostrel__config__show;net' { $command = 'ostrel__config__show__network'; break }
            'ostrel__config__show;n' { $command = 'ostrel__config__show__network'; break }
            'ostrel__config__show;--rcfile' { $pending = $word; break }
            'ostrel__config__show;--cfg' { $pending = $word; break }
            'ostrel__config__show;--rc' { $pending = $word; break }
            'ostrel__config__show;-p' { $pending = $word; break }
            'ostrel__config__show;--profile' { $pending = $word; break }
            'ostrel__config__show;-n' { $pending = $word; break }
            'ostrel__config__show;--network' { $pending = $word; break }
            'ostrel__config__show;-o' { $pending = $word; break }
            'ostrel__config__show;--output-format' { $pending = $word; break }
            'ostrel__config__show;--output_format' { $pending = $word; break }
            'ostrel__config__show;-l' { $pending = $word; break }
            'ostrel__config__show;--log-level' { $pending = $word; break }
            'ostrel__config__show;--log_level' { $pending = $word; break }
            'ostrel__config__show__profile;--rcfile' { $pending = $word; break }
            'ostrel__config__show__profile;--cfg' { $pending = $word; break }
            'ostrel__config__show__profile;--rc' { $pending = $word; break }
            'ostrel__config__show__profile;-p' { $pending = $word; break }
            'ostrel__config__show__profile;--profile' { $pending = $word; break }
            'ostrel__config__show__profile;-n' { $pending = $word; break }
            'ostrel__config__show__profile;--network' { $pending = $word; break }
            'ostrel__config__show__profile;-o' { $pending = $word; break }
            'ostrel__config__show__profile;--output-format' { $pending = $word; break }
            'ostrel__config__show__profile;--output_format' { $pending = $word; break }
            'ostrel__config__show__profile;-l' { $pending = $word; break }
            'ostrel__config__show__profile;--log-level' { $pending = $word; break }
            'ostrel__config__show__profile;--log_level' { $pending = $word; break }
            'ostrel__config__show__network;--rcfile' { $pending = $word; break }
            'ostrel__config__show__network;--cfg' { $pending = $word; break }
            'ostrel__config__show__network;--rc' { $pending = $word; break }
            'ostrel__config__show__network;-p' { $pending = $word; break }
            'ostrel__config__show__network;--profile' { $pending = $word; break }
            'ostrel__config__show__network;-n' { $pending = $word; break }
            'ostrel__config__show__network;--network' { $pending = $word; break }
            'ostrel__config__show__network;-o' { $pending = $word; break }
            'ostrel__config__show__network;--output-format' { $pending = $word; break }
            'ostrel__config__show__network;--output_format' { $pending = $word; break }
            'ostrel__config__show__network;-l' { $pending = $word; break }
            'ostrel__config__show__network;--log-level' { $pending = $word; break }
            'ostrel__config__show__network;--log_level' { $pending = $word; break }
            'ostrel__config__copy;profile' { $command = 'ostrel__config__copy__profile'; break }
            'ostrel__config__copy;profiles' { $command = 'ostrel__config__copy__profile'; break }
            'ostrel__config__copy;pro' { $command = 'ostrel__config__copy__profile'; break }
            'ostrel__config__copy;p' { $command = 'ostrel__config__copy__profile'; break }
            'ostrel__config__copy;network' { $command = 'ostrel__config__copy__network'; break }
            'ostrel__config__copy;networks' { $command = 'ostrel__config__copy__network'; break }
            'ostrel__config__copy;net' { $command = 'ostrel__config__copy__network'; break }
            'ostrel__config__copy;n' { $command = 'ostrel__config__copy__network'; break }
            'ostrel__config__copy;--rcfile' { $pending = $word; break }
            'ostrel__config__copy;--cfg' { $pending = $word; break }
            'ostrel__config__copy;--rc' { $pending = $word; break }
            'ostrel__config__copy;-p' { $pending = $word; break }
            'ostrel__config__copy;--profile' { $pending = $word; break }
            'ostrel__config__copy;-n' { $pending = $word; break }
            'ostrel__config__copy;--network' { $pending = $word; break }
            'ostrel__config__copy;-o' { $pending = $word; break }
            'ostrel__config__copy;--output-format' { $pending = $word; break }
            'ostrel__config__copy;--output_format' { $pending = $word; break }
            'ostrel__config__copy;-l' { $pending = $word; break }
            'ostrel__config__copy;--log-level' { $pending = $word; break }
            'ostrel__config__copy;--log_level' { $pending = $word; break }
            'ostrel__config__copy__profile;--rcfile' { $pending = $word; break }
            'ostrel__config__copy__profile;--cfg' { $pending = $word; break }
            'ostrel__config__copy__profile;--rc' { $pending = $word; break }
            'ostrel__config__copy__profile;-p' { $pending = $word; break }
            'ostrel__config__copy__profile;--profile' { $pending = $word; break }
            'ostrel__config__copy__profile;-n' { $pending = $word; break }
            'ostrel__config__copy__profile;--network' { $pending = $word; break }
            'ostrel__config__copy__profile;-o' { $pending = $word; break }
            'ostrel__config__copy__profile;--output-format' { $pending = $word; break }
            'ostrel__config__copy__profile;--output_format' { $pending = $word; break }
            'ostrel__config__copy__profile;-l' { $pending = $word; break }
            'ostrel__config__copy__profile;--log-level' { $pending = $word; break }
            'ostrel__config__copy__profile;--log_level' { $pending = $word; break }
            'ostrel__config__copy__network;--rcfile' { $pending = $word; break }
            'ostrel__config__copy__network;--cfg' { $pending = $word; break }
            'ostrel__config__copy__network;--rc' { $pending = $word; break }
            'ostrel__config__copy__network;-p' { $pending = $word; break }
            'ostrel__config__copy__network;--profile' { $pending = $word; break }
            'ostrel__config__copy__network;-n' { $pending = $word; break }
            'ostrel__config__copy__network;--network' { $pending = $word; break }
            'ostrel__config__copy__network;-o' { $pending = $word; break }
            'ostrel__config__copy__network;--output-format' { $pending = $word; break }
            'ostrel__config__copy__network;--output_format' { $pending = $word; break }
            'ostrel__config__copy__network;-l' { $pending = $word; break }
            'ostrel__config__copy__network;--log-level' { $pending = $word; break }
            'ostrel__config__copy__network;--log_level' { $pending = $word; break }
            'ostrel__config__move;profile' { $command = 'ostrel__config__move__profile'; break }
            'ostrel__config__move;profiles' { $command = 'ostrel__config__move__profile'; break }
            'ostrel__config__move;pro' { $command = 'ostrel__config__move__profile'; break }
            'ostrel__config__move;p' { $command = 'ostrel__config__move__profile'; break }
            'ostrel__config__move;network' { $command = 'ostrel__config__move__network'; break }
            'ostrel__config__move;networks' { $command = 'ostrel__config__move__network'; break }
            'ostrel__config__move;net' { $command = 'ostrel__config__move__network'; break }
            'ostrel__config__move;n' { $command = 'ostrel__config__move__network'; break }
            'ostrel__config__move;--rcfile' { $pending = $word; break }
            'ostrel__config__move;--cfg' { $pending = $word; break }
            'ostrel__config__move;--rc' { $pending = $word; break }
            'ostrel__config__move;-p' { $pending = $word; break }
            'ostrel__config__move;--profile' { $pending = $word; break }
            'ostrel__config__move;-n' { $pending = $word; break }
            'ostrel__config__move;--network' { $pending = $word; break }
            'ostrel__config__move;-o' { $pending = $word; break }
            'ostrel__config__move;--output-format' { $pending = $word; break }
            'ostrel__config__move;--output_format' { $pending = $word; break }
            'ostrel__config__move;-l' { $pending = $word; break }
            'ostrel__config__move;--log-level' { $pending = $word; break }
            'ostrel__config__move;--log_level' { $pending = $word; break }
            'ostrel__config__move__profile;--rcfile' { $pending = $word; break }
            'ostrel__config__move__profile;--cfg' { $pending = $word; break }
            'ostrel__config__move__profile;--rc' { $pending = $word; break }
            'ostrel__config__move__profile;-p' { $pending = $word; break }
            'ostrel__config__move__profile;--profile' { $pending = $word; break }
            'ostrel__config__move__profile;-n' { $pending = $word; break }
            'ostrel__config__move__profile;--network' { $pending = $word; break }
            'ostrel__config__move__profile;-o' { $pending = $word; break }
            'ostrel__config__move__profile;--output-format' { $pending = $word; break }
            'ostrel__config__move__profile;--output_format' { $pending = $word; break }
            'ostrel__config__move__profile;-l' { $pending = $word; break }
            'ostrel__config__move__profile;--log-level' { $pending = $word; break }
            'ostrel__config__move__profile;--log_level' { $pending = $word; break }
            'ostrel__config__move__network;--rcfile' { $pending = $word; break }
            'ostrel__config__move__network;--cfg' { $pending = $word; break }
            'ostrel__config__move__network;--rc' { $pending = $word; break }
            'ostrel__config__move__network;-p' { $pending = $word; break }
            'ostrel__config__move__network;--profile' { $pending = $word; break }
            'ostrel__config__move__network;-n' { $pending = $word; break }
            'ostrel__config__move__network;--network' { $pending = $word; break }
            'ostrel__config__move__network;-o' { $pending = $word; break }
            'ostrel__config__move__network;--output-format' { $pending = $word; break }
            'ostrel__config__move__network;--output_format' { $pending = $word; break }
            'ostrel__config__move__network;-l' { $pending = $word; break }
            'ostrel__config__move__network;--log-level' { $pending = $word; break }
            'ostrel__config__move__network;--log_level' { $pending = $word; break }
            'ostrel__config__delete;profile' { $command = 'ostrel__config__delete__profile'; break }
            'ostrel__config__delete;profiles' { $command = 'ostrel__config__delete__profile'; break }
            'ostrel__config__delete;pro' { $command = 'ostrel__config__delete__profile'; break }
            'ostrel__config__delete;p' { $command = 'ostrel__config__delete__profile'; break }
            'ostrel__config__delete;network' { $command = 'ostrel__config__delete__network'; break }
            'ostrel__config__delete;networks' { $command = 'ostrel__config__delete__network'; break }
            'ostrel__config__delete;net' { $command = 'ostrel__config__delete__network'; break }
            'ostrel__config__delete;n' { $command = 'ostrel__config__delete__network'; break }
            'ostrel__config__delete;--rcfile' { $pending = $word; break }
            'ostrel__config__delete;--cfg' { $pending = $word; break }
            'ostrel__config__delete;--rc' { $pending = $word; break }
            'ostrel__config__delete;-p' { $pending = $word; break }
            'ostrel__config__delete;--profile' { $pending = $word; break }
            'ostrel__config__delete;-n' { $pending = $word; break }
            'ostrel__config__delete;--network' { $pending = $word; break }
            'ostrel__config__delete;-o' { $pending = $word; break }
            'ostrel__config__delete;--output-format' { $pending = $word; break }
            'ostrel__config__delete;--output_format' { $pending = $word; break }
            'ostrel__config__delete;-l' { $pending = $word; break }
            'ostrel__config__delete;--log-level' { $pending = $word; break }
            'ostrel__config__delete;--log_level' { $pending = $word; break }
            'ostrel__config__delete__profile;--rcfile' { $pending = $word; break }
            'ostrel__config__delete__profile;--cfg' { $pending = $word; break }
            'ostrel__config__delete__profile;--rc' { $pending = $word; break }
            'ostrel__config__delete__profile;-p' { $pending = $word; break }
            'ostrel__config__delete__profile;--profile' { $pending = $word; break }
            'ostrel__config__delete__profile;-n' { $pending = $word; break }
            'ostrel__config__delete__profile;--network' { $pending = $word; break }
            'ostrel__config__delete__profile;-o' { $pending = $word; break }
            'ostrel__config__delete__profile;--output-format' { $pending = $word; break }
            'ostrel__config__delete__profile;--output_format' { $pending = $word; break }
            'ostrel__config__delete__profile;-l' { $pending = $word; break }
            'ostrel__config__delete__profile;--log-level' { $pending = $word; break }
            'ostrel__config__delete__profile;--log_level' { $pending = $word; break }
            'ostrel__config__delete__network;--rcfile' { $pending = $word; break }
            'ostrel__config__delete__network;--cfg' { $pending = $word; break }
            'ostrel__config__delete__network;--rc' { $pending = $word; break }
            'ostrel__config__delete__network;-p' { $pending = $word; break }
            'ostrel__config__delete__network;--profile' { $pending = $word; break }
            'ostrel__config__delete__network;-n' { $pending = $word; break }
            'ostrel__config__delete__network;--network' { $pending = $word; break }
            'ostrel__config__delete__network;-o' { $pending = $word; break }
            'ostrel__config__delete__network;--output-format' { $pending = $word; break }
            'ostrel__config__delete__network;--output_format' { $pending = $word; break }
            'ostrel__config__delete__network;-l' { $pending = $word; break }
            'ostrel__config__delete__network;--log-level' { $pending = $word; break }
            'ostrel__config__delete__network;--log_level' { $pending = $word; break }
            'ostrel__config__new;profile' { $command = 'ostrel__config__new__profile'; break }
            'ostrel__config__new;profiles' { $command = 'ostrel__config__new__profile'; break }
            'ostrel__config__new;pro' { $command = 'ostrel__config__new__profile'; break }
            'ostrel__config__new;p' { $command = 'ostrel__config__new__profile'; break }
            'ostrel__config__new;network' { $command = 'ostrel__config__new__network'; break }
            'ostrel__config__new;networks' { $command = 'ostrel__config__new__network'; break }
            'ostrel__config__new;net' { $command = 'ostrel__config__new__network'; break }
            'ostrel__config__new;n' { $command = 'ostrel__config__new__network'; break }
            'ostrel__config__new;--rcfile' { $pending = $word; break }
            'ostrel__config__new;--cfg' { $pending = $word; break }
            'ostrel__config__new;--rc' { $pending = $word; break }
            'ostrel__config__new;-p' { $pending = $word; break }
            'ostrel__config__new;--profile' { $pending = $word; break }
            'ostrel__config__new;-n' { $pending = $word; break }
            'ostrel__config__new;--network' { $pending = $word; break }
            'ostrel__config__new;-o' { $pending = $word; break }
            'ostrel__config__new;--output-format' { $pending = $word; break }
            'ostrel__config__new;--output_format' { $pending = $word; break }
            'ostrel__config__new;-l' { $pending = $word; break }
            'ostrel__config__new;--log-level' { $pending = $word; break }
            'ostrel__config__new;--log_level' { $pending = $word; break }
            'ostrel__config__new__profile;--rcfile' { $pending = $word; break }
            'ostrel__config__new__profile;--cfg' { $pending = $word; break }
            'ostrel__config__new__profile;--rc' { $pending = $word; break }
            'ostrel__config__new__profile;-p' { $pending = $word; break }
            'ostrel__config__new__profile;--profile' { $pending = $word; break }
            'ostrel__config__new__profile;-n' { $pending = $word; break }
            'ostrel__config__new__profile;--network' { $pending = $word; break }
            'ostrel__config__new__profile;-o' { $pending = $word; break }
            'ostrel__config__new__profile;--output-format' { $pending = $word; break }
            'ostrel__config__new__profile;--output_format' { $pending = $word; break }
            'ostrel__config__new__profile;-l' { $pending = $word; break }
            'ostrel__config__new__profile;--log-level' { $pending = $word; break }
            'ostrel__config__new__profile;--log_level' { $pending = $word; break }
            'ostrel__config__new__network;--rcfile' { $pending = $word; break }
            'ostrel__config__new__network;--cfg' { $pending = $word; break }
            'ostrel__config__new__network;--rc' { $pending = $word; break }
            'ostrel__config__new__network;-p' { $pending = $word; break }
            'ostrel__config__new__network;--profile' { $pending = $word; break }
            'ostrel__config__new__network;-n' { $pending = $word; break }
            'ostrel__config__new__network;--network' { $pending = $word; break }
            'ostrel__config__new__network;-o' { $pending = $word; break }
            'ostrel__config__new__network;--output-format' { $pending = $word; break }
            'ostrel__config__new__network;--output_format' { $pending = $word; break }
            'ostrel__config__new__network;-l' { $pending = $word; break }
            'ostrel__config__new__network;--log-level' { $pending = $word; break }
            'ostrel__config__new__network;--log_level' { $pending = $word; break }
            'ostrel__find;-m' { $pending = $word; break }
            'ostrel__find;--move' { $pending = $word; break }
            'ostrel__find;-t' { $pending = $word; break }
            'ostrel__find;--ttl' { $pending = $word; break }
            'ostrel__find;--rcfile' { $pending = $word; break }
            'ostrel__find;--cfg' { $pending = $word; break }
            'ostrel__find;--rc' { $pending = $word; break }
            'ostrel__find;-p' { $pending = $word; break }
            'ostrel__find;--profile' { $pending = $word; break }
            'ostrel__find;-n' { $pending = $word; break }
            'ostrel__find;--network' { $pending = $word; break }
            'ostrel__find;-o' { $pending = $word; break }
            'ostrel__find;--output-format' { $pending = $word; break }
            'ostrel__find;--output_format' { $pending = $word; break }
            'ostrel__find;-l' { $pending = $word; break }
            'ostrel__find;--log-level' { $pending = $word; break }
            'ostrel__find;--log_level' { $pending = $word; break }
            'ostrel__rpc;call' { $command = 'ostrel__rpc__call'; break }
            'ostrel__rpc;c' { $command = 'ostrel__rpc__call'; break }
            'ostrel__rpc;send' { $command = 'ostrel__rpc__send'; break }
            'ostrel__rpc;s' { $command = 'ostrel__rpc__send'; break }
            'ostrel__rpc;--rcfile' { $pending = $word; break }
            'ostrel__rpc;--cfg' { $pending = $word; break }
            'ostrel__rpc;--rc' { $pending = $word; break }
            'ostrel__rpc;-p' { $pending = $word; break }
            'ostrel__rpc;--profile' { $pending = $word; break }
            'ostrel__rpc;-n' { $pending = $word; break }
            'ostrel__rpc;--network' { $pending = $word; break }
            'ostrel__rpc;-o' { $pending = $word; break }
            'ostrel__rpc;--output-format' { $pending = $word; break }
            'ostrel__rpc;--output_format' { $pending = $word; break }
            'ostrel__rpc;-l' { $pending = $word; break }
            'ostrel__rpc;--log-level' { $pending = $word; break }
            'ostrel__rpc;--log_level' { $pending = $word; break }
            'ostrel__rpc__call;unicast' { $command = 'ostrel__rpc__call__unicast'; break }
            'ostrel__rpc__call;u' { $command = 'ostrel__rpc__call__unicast'; break }
            'ostrel__rpc__call;uni' { $command = 'ostrel__rpc__call__unicast'; break }
            'ostrel__rpc__call;ucast' { $command = 'ostrel__rpc__call__unicast'; break }
            'ostrel__rpc__call;directed-multicast' { $command = 'ostrel__rpc__call__directed-multicast'; break }
            'ostrel__rpc__call;d' { $command = 'ostrel__rpc__call__directed-multicast'; break }
            'ostrel__rpc__call;dm' { $command = 'ostrel__rpc__call__directed-multicast'; break }
            'ostrel__rpc__call;dmcast' { $command = 'ostrel__rpc__call__directed-multicast'; break }
            'ostrel__rpc__call;--rcfile' { $pending = $word; break }
            'ostrel__rpc__call;--cfg' { $pending = $word; break }
            'ostrel__rpc__call;--rc' { $pending = $word; break }
            'ostrel__rpc__call;-p' { $pending = $word; break }
            'ostrel__rpc__call;--profile' { $pending = $word; break }
            'ostrel__rpc__call;-n' { $pending = $word; break }
            'ostrel__rpc__call;--network' { $pending = $word; break }
            'ostrel__rpc__call;-o' { $pending = $word; break }
            'ostrel__rpc__call;--output-format' { $pending = $word; break }
            'ostrel__rpc__call;--output_format' { $pending = $word; break }
            'ostrel__rpc__call;-l' { $pending = $word; break }
            'ostrel__rpc__call;--log-level' { $pending = $word; break }
            'ostrel__rpc__call;--log_level' { $pending = $word; break }
            'ostrel__rpc__call__unicast;-c' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--callback' { $pending = $word; break }
            'ostrel__rpc__call__unicast;-w' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--wait' { $pending = $word; break }
            'ostrel__rpc__call__unicast;-a' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--attempts' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--rcfile' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--cfg' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--rc' { $pending = $word; break }
            'ostrel__rpc__call__unicast;-p' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--profile' { $pending = $word; break }
            'ostrel__rpc__call__unicast;-n' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--network' { $pending = $word; break }
            'ostrel__rpc__call__unicast;-o' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--output-format' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--output_format' { $pending = $word; break }
            'ostrel__rpc__call__unicast;-l' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--log-level' { $pending = $word; break }
            'ostrel__rpc__call__unicast;--log_level' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;-c' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--callback' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;-w' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--wait' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;-a' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--attempts' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;-g' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--group' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;-t' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--ttl' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;-d' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--delay' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--rcfile' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--cfg' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--rc' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;-p' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--profile' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;-n' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--network' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;-o' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--output-format' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--output_format' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;-l' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--log-level' { $pending = $word; break }
            'ostrel__rpc__call__directed-multicast;--log_level' { $pending = $word; break }
            'ostrel__rpc__send;unicast' { $command = 'ostrel__rpc__send__unicast'; break }
            'ostrel__rpc__send;u' { $command = 'ostrel__rpc__send__unicast'; break }
            'ostrel__rpc__send;uni' { $command = 'ostrel__rpc__send__unicast'; break }
            'ostrel__rpc__send;ucast' { $command = 'ostrel__rpc__send__unicast'; break }
            'ostrel__rpc__send;multicast' { $command = 'ostrel__rpc__send__multicast'; break }
            'ostrel__rpc__send;m' { $command = 'ostrel__rpc__send__multicast'; break }
            'ostrel__rpc__send;multi' { $command = 'ostrel__rpc__send__multicast'; break }
            'ostrel__rpc__send;mcast' { $command = 'ostrel__rpc__send__multicast'; break }
            'ostrel__rpc__send;directed-multicast' { $command = 'ostrel__rpc__send__directed-multicast'; break }
            'ostrel__rpc__send;d' { $command = 'ostrel__rpc__send__directed-multicast'; break }
            'ostrel__rpc__send;dm' { $command = 'ostrel__rpc__send__directed-multicast'; break }
            'ostrel__rpc__send;dmcast' { $command = 'ostrel__rpc__send__directed-multicast'; break }
            'ostrel__rpc__send;--rcfile' { $pending = $word; break }
            'ostrel__rpc__send;--cfg' { $pending = $word; break }
            'ostrel__rpc__send;--rc' { $pending = $word; break }
            'ostrel__rpc__send;-p' { $pending = $word; break }
            'ostrel__rpc__send;--profile' { $pending = $word; break }
            'ostrel__rpc__send;-n' { $pending = $word; break }
            'ostrel__rpc__send;--network' { $pending = $word; break }
            'ostrel__rpc__send;-o' { $pending = $word; break }
            'ostrel__rpc__send;--output-format' { $pending = $word; break }
            'ostrel__rpc__send;--output_format' { $pending = $word; break }
            'ostrel__rpc__send;-l' { $pending = $word; break }
            'ostrel__rpc__send;--log-level' { $pending = $word; break }
            'ostrel__rpc__send;--log_level' { $pending = $word; break }
            'ostrel__rpc__send__unicast;--rcfile' { $pending = $word; break }
            'ostrel__rpc__send__unicast;--cfg' { $pending = $word; break }
            'ostrel__rpc__send__unicast;--rc' { $pending = $word; break }
            'ostrel__rpc__send__unicast;-p' { $pending = $word; break }
            'ostrel__rpc__send__unicast;--profile' { $pending = $word; break }
            'ostrel__rpc__send__unicast;-n' { $pending = $word; break }
            'ostrel__rpc__send__unicast;--network' { $pending = $word; break }
            'ostrel__rpc__send__unicast;-o' { $pending = $word; break }
            'ostrel__rpc__send__unicast;--output-format' { $pending = $word; break }
            'ostrel__rpc__send__unicast;--output_format' { $pending = $word; break }
            'ostrel__rpc__send__unicast;-l' { $pending = $word; break }
            'ostrel__rpc__send__unicast;--log-level' { $pending = $word; break }
            'ostrel__rpc__send__unicast;--log_level' { $pending = $word; break }
            'ostrel__rpc__send__multicast;-g' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--group' { $pending = $word; break }
            'ostrel__rpc__send__multicast;-t' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--ttl' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--rcfile' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--cfg' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--rc' { $pending = $word; break }
            'ostrel__rpc__send__multicast;-p' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--profile' { $pending = $word; break }
            'ostrel__rpc__send__multicast;-n' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--network' { $pending = $word; break }
            'ostrel__rpc__send__multicast;-o' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--output-format' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--output_format' { $pending = $word; break }
            'ostrel__rpc__send__multicast;-l' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--log-level' { $pending = $word; break }
            'ostrel__rpc__send__multicast;--log_level' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;-g' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--group' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;-t' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--ttl' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;-d' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--delay' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--rcfile' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--cfg' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--rc' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;-p' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--profile' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;-n' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--network' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;-o' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--output-format' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--output_format' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;-l' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--log-level' { $pending = $word; break }
            'ostrel__rpc__send__directed-multicast;--log_level' { $pending = $word; break }
            'ostrel__node;energy' { $command = 'ostrel__node__energy'; break }
            'ostrel__node;en' { $command = 'ostrel__node__energy'; break }
            'ostrel__node;expect' { $command = 'ostrel__node__expect'; break }
            'ostrel__node;e' { $command = 'ostrel__node__expect'; break }
            'ostrel__node;ex' { $command = 'ostrel__node__expect'; break }
            'ostrel__node;firmware' { $command = 'ostrel__node__firmware'; break }
            'ostrel__node;fw' { $command = 'ostrel__node__firmware'; break }
            'ostrel__node;info' { $command = 'ostrel__node__info'; break }
            'ostrel__node;i' { $command = 'ostrel__node__info'; break }
            'ostrel__node;move' { $command = 'ostrel__node__move'; break }
            'ostrel__node;m' { $command = 'ostrel__node__move'; break }
            'ostrel__node;nvparam' { $command = 'ostrel__node__nvparam'; break }
            'ostrel__node;n' { $command = 'ostrel__node__nvparam'; break }
            'ostrel__node;nv' { $command = 'ostrel__node__nvparam'; break }
            'ostrel__node;ping' { $command = 'ostrel__node__ping'; break }
            'ostrel__node;p' { $command = 'ostrel__node__ping'; break }
            'ostrel__node;reboot' { $command = 'ostrel__node__reboot'; break }
            'ostrel__node;r' { $command = 'ostrel__node__reboot'; break }
            'ostrel__node;script' { $command = 'ostrel__node__script'; break }
            'ostrel__node;scr' { $command = 'ostrel__node__script'; break }
            'ostrel__node;topology' { $command = 'ostrel__node__topology'; break }
            'ostrel__node;topo' { $command = 'ostrel__node__topology'; break }
            'ostrel__node;t' { $command = 'ostrel__node__topology'; break }
            'ostrel__node;call' { $command = 'ostrel__node__call'; break }
            'ostrel__node;c' { $command = 'ostrel__node__call'; break }
            'ostrel__node;send' { $command = 'ostrel__node__send'; break }
            'ostrel__node;s' { $command = 'ostrel__node__send'; break }
            'ostrel__node;--rcfile' { $pending = $word; break }
            'ostrel__node;--cfg' { $pending = $word; break }
            'ostrel__node;--rc' { $pending = $word; break }
            'ostrel__node;-p' { $pending = $word; break }
            'ostrel__node;--profile' { $pending = $word; break }
            'ostrel__node;-n' { $pending = $word; break }
            'ostrel__node;--network' { $pending = $word; break }
            'ostrel__node;-o' { $pending = $word; break }
            'ostrel__node;--output-format' { $pending = $word; break }
            'ostrel__node;--output_format' { $pending = $word; break }
            'ostrel__node;-l' { $pending = $word; break }
            'ostrel__node;--log-level' { $pending = $word; break }
            'ostrel__node;--log_level' { $pending = $word; break }
            'ostrel__node__energy;-q' { $pending = $word; break }
            'ostrel__node__energy;--queries' { $pending = $word; break }
            'ostrel__node__energy;-d' { $pending = $word; break }
            'ostrel__node__energy;--delay' { $pending = $word; break }
            'ostrel__node__energy;-c' { $pending = $word; break }
            'ostrel__node__energy;--cutoff' { $pending = $word; break }
            'ostrel__node__energy;--rcfile' { $pending = $word; break }
            'ostrel__node__energy;--cfg' { $pending = $word; break }
            'ostrel__node__energy;--rc' { $pending = $word; break }
            'ostrel__node__energy;-p' { $pending = $word; break }
            'ostrel__node__energy;--profile' { $pending = $word; break }
            'ostrel__node__energy;-n' { $pending = $word; break }
            'ostrel__node__energy;--network' { $pending = $word; break }
            'ostrel__node__energy;-o' { $pending = $word; break }
            'ostrel__node__energy;--output-format' { $pending = $word; break }
            'ostrel__node__energy;--output_format' { $pending = $word; break }
            'ostrel__node__energy;-l' { $pending = $word; break }
            'ostrel__node__energy;--log-level' { $pending = $word; break }
            'ostrel__node__energy;--log_level' { $pending = $word; break }
            'ostrel__node__expect;-t' { $pending = $word; break }
            'ostrel__node__expect;--timeout' { $pending = $word; break }
            'ostrel__node__expect;--rcfile' { $pending = $word; break }
            'ostrel__node__expect;--cfg' { $pending = $word; break }
            'ostrel__node__expect;--rc' { $pending = $word; break }
            'ostrel__node__expect;-p' { $pending = $word; break }
            'ostrel__node__expect;--profile' { $pending = $word; break }
            'ostrel__node__expect;-n' { $pending = $word; break }
            'ostrel__node__expect;--network' { $pending = $word; break }
            'ostrel__node__expect;-o' { $pending = $word; break }
            'ostrel__node__expect;--output-format' { $pending = $word; break }
            'ostrel__node__expect;--output_format' { $pending = $word; break }
            'ostrel__node__expect;-l' { $pending = $word; break }
            'ostrel__node__expect;--log-level' { $pending = $word; break }
            'ostrel__node__expect;--log_level' { $pending = $word; break }
            'ostrel__node__firmware;info' { $command = 'ostrel__node__firmware__info'; break }
            'ostrel__node__firmware;upload' { $command = 'ostrel__node__firmware__upload'; break }
            'ostrel__node__firmware;load' { $command = 'ostrel__node__firmware__upload'; break }
            'ostrel__node__firmware;l' { $command = 'ostrel__node__firmware__upload'; break }
            'ostrel__node__firmware;up' { $command = 'ostrel__node__firmware__upload'; break }
            'ostrel__node__firmware;u' { $command = 'ostrel__node__firmware__upload'; break }
            'ostrel__node__firmware;unicast-upload' { $command = 'ostrel__node__firmware__unicast-upload'; break }
            'ostrel__node__firmware;--rcfile' { $pending = $word; break }
            'ostrel__node__firmware;--cfg' { $pending = $word; break }
            'ostrel__node__firmware;--rc' { $pending = $word; break }
            'ostrel__node__firmware;-p' { $pending = $word; break }
            'ostrel__node__firmware;--profile' { $pending = $word; break }
            'ostrel__node__firmware;-n' { $pending = $word; break }
            'ostrel__node__firmware;--network' { $pending = $word; break }
            'ostrel__node__firmware;-o' { $pending = $word; break }
            'ostrel__node__firmware;--output-format' { $pending = $word; break }
            'ostrel__node__firmware;--output_format' { $pending = $word; break }
            'ostrel__node__firmware;-l' { $pending = $word; break }
            'ostrel__node__firmware;--log-level' { $pending = $word; break }
            'ostrel__node__firmware;--log_level' { $pending = $word; break }
            'ostrel__node__firmware__info;--rcfile' { $pending = $word; break }
            'ostrel__node__firmware__info;--cfg' { $pending = $word; break }
            'ostrel__node__firmware__info;--rc' { $pending = $word; break }
            'ostrel__node__firmware__info;-p' { $pending = $word; break }
            'ostrel__node__firmware__info;--profile' { $pending = $word; break }
            'ostrel__node__firmware__info;-n' { $pending = $word; break }
            'ostrel__node__firmware__info;--network' { $pending = $word; break }
            'ostrel__node__firmware__info;-o' { $pending = $word; break }
            'ostrel__node__firmware__info;--output-format' { $pending = $word; break }
            'ostrel__node__firmware__info;--output_format' { $pending = $word; break }
            'ostrel__node__firmware__info;-l' { $pending = $word; break }
            'ostrel__node__firmware__info;--log-level' { $pending = $word; break }
            'ostrel__node__firmware__info;--log_level' { $pending = $word; break }
            'ostrel__node__firmware__upload;--rcfile' { $pending = $word; break }
            'ostrel__node__firmware__upload;--cfg' { $pending = $word; break }
            'ostrel__node__firmware__upload;--rc' { $pending = $word; break }
            'ostrel__node__firmware__upload;-p' { $pending = $word; break }
            'ostrel__node__firmware__upload;--profile' { $pending = $word; break }
            'ostrel__node__firmware__upload;-n' { $pending = $word; break }
            'ostrel__node__firmware__upload;--network' { $pending = $word; break }
            'ostrel__node__firmware__upload;-o' { $pending = $word; break }
            'ostrel__node__firmware__upload;--output-format' { $pending = $word; break }
            'ostrel__node__firmware__upload;--output_format' { $pending = $word; break }
            'ostrel__node__firmware__upload;-l' { $pending = $word; break }
            'ostrel__node__firmware__upload;--log-level' { $pending = $word; break }
            'ostrel__node__firmware__upload;--log_level' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;--rcfile' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;--cfg' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;--rc' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;-p' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;--profile' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;-n' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;--network' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;-o' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;--output-format' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;--output_format' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;-l' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;--log-level' { $pending = $word; break }
            'ostrel__node__firmware__unicast-upload;--log_level' { $pending = $word; break }
            'ostrel__node__info;--rcfile' { $pending = $word; break }
            'ostrel__node__info;--cfg' { $pending = $word; break }
            'ostrel__node__info;--rc' { $pending = $word; break }
            'ostrel__node__info;-p' { $pending = $word; break }
            'ostrel__node__info;--profile' { $pending = $word; break }
            'ostrel__node__info;-n' { $pending = $word; break }
            'ostrel__node__info;--network' { $pending = $word; break }
            'ostrel__node__info;-o' { $pending = $word; break }
            'ostrel__node__info;--output-format' { $pending = $word; break }
            'ostrel__node__info;--output_format' { $pending = $word; break }
            'ostrel__node__info;-l' { $pending = $word; break }
            'ostrel__node__info;--log-level' { $pending = $word; break }
            'ostrel__node__info;--log_level' { $pending = $word; break }
            'ostrel__node__move;--rcfile' { $pending = $word; break }
            'ostrel__node__move;--cfg' { $pending = $word; break }
            'ostrel__node__move;--rc' { $pending = $word; break }
            'ostrel__node__move;-p' { $pending = $word; break }
            'ostrel__node__move;--profile' { $pending = $word; break }
            'ostrel__node__move;-n' { $pending = $word; break }
            'ostrel__node__move;--network' { $pending = $word; break }
            'ostrel__node__move;-o' { $pending = $word; break }
            'ostrel__node__move;--output-format' { $pending = $word; break }
            'ostrel__node__move;--output_format' { $pending = $word; break }
            'ostrel__node__move;-l' { $pending = $word; break }
            'ostrel__node__move;--log-level' { $pending = $word; break }
            'ostrel__node__move;--log_level' { $pending = $word; break }
            'ostrel__node__nvparam;--rcfile' { $pending = $word; break }
            'ostrel__node__nvparam;--cfg' { $pending = $word; break }
            'ostrel__node__nvparam;--rc' { $pending = $word; break }
            'ostrel__node__nvparam;-p' { $pending = $word; break }
            'ostrel__node__nvparam;--profile' { $pending = $word; break }
            'ostrel__node__nvparam;-n' { $pending = $word; break }
            'ostrel__node__nvparam;--network' { $pending = $word; break }
            'ostrel__node__nvparam;-o' { $pending = $word; break }
            'ostrel__node__nvparam;--output-format' { $pending = $word; break }
            'ostrel__node__nvparam;--output_format' { $pending = $word; break }
            'ostrel__node__nvparam;-l' { $pending = $word; break }
            'ostrel__node__nvparam;--log-level' { $pending = $word; break }
            'ostrel__node__nvparam;--log_level' { $pending = $word; break }
            'ostrel__node__ping;--rcfile' { $pending = $word; break }
            'ostrel__node__ping;--cfg' { $pending = $word; break }
            'ostrel__node__ping;--rc' { $pending = $word; break }
            'ostrel__node__ping;-p' { $pending = $word; break }
            'ostrel__node__ping;--profile' { $pending = $word; break }
            'ostrel__node__ping;-n' { $pending = $word; break }
            'ostrel__node__ping;--network' { $pending = $word; break }
            'ostrel__node__ping;-o' { $pending = $word; break }
            'ostrel__node__ping;--output-format' { $pending = $word; break }
            'ostrel__node__ping;--output_format' { $pending = $word; break }
            'ostrel__node__ping;-l' { $pending = $word; break }
            'ostrel__node__ping;--log-level' { $pending = $word; break }
            'ostrel__node__ping;--log_level' { $pending = $word; break }
            'ostrel__node__reboot;--rcfile' { $pending = $word; break }
            'ostrel__node__reboot;--cfg' { $pending = $word; break }
            'ostrel__node__reboot;--rc' { $pending = $word; break }
            'ostrel__node__reboot;-p' { $pending = $word; break }
            'ostrel__node__reboot;--profile' { $pending = $word; break }
            'ostrel__node__reboot;-n' { $pending = $word; break }
            'ostrel__node__reboot;--network' { $pending = $word; break }
            'ostrel__node__reboot;-o' { $pending = $word; break }
            'ostrel__node__reboot;--output-format' { $pending = $word; break }
            'ostrel__node__reboot;--output_format' { $pending = $word; break }
            'ostrel__node__reboot;-l' { $pending = $word; break }
            'ostrel__node__reboot;--log-level' { $pending = $word; break }
            'ostrel__node__reboot;--log_level' { $pending = $word; break }
            'ostrel__node__script;info' { $command = 'ostrel__node__script__info'; break }
            'ostrel__node__script;i' { $command = 'ostrel__node__script__info'; break }
            'ostrel__node__script;erase' { $command = 'ostrel__node__script__erase'; break }
            'ostrel__node__script;e' { $command = 'ostrel__node__script__erase'; break }
            'ostrel__node__script;upload' { $command = 'ostrel__node__script__upload'; break }
            'ostrel__node__script;load' { $command = 'ostrel__node__script__upload'; break }
            'ostrel__node__script;l' { $command = 'ostrel__node__script__upload'; break }
            'ostrel__node__script;up' { $command = 'ostrel__node__script__upload'; break }
            'ostrel__node__script;u' { $command = 'ostrel__node__script__upload'; break }
            'ostrel__node__script;unicast-upload' { $command = 'ostrel__node__script__unicast-upload'; break }
            'ostrel__node__script;turboload' { $command = 'ostrel__node__script__turboload'; break }
            'ostrel__node__script;--rcfile' { $pending = $word; break }
            'ostrel__node__script;--cfg' { $pending = $word; break }
            'ostrel__node__script;--rc' { $pending = $word; break }
            'ostrel__node__script;-p' { $pending = $word; break }
            'ostrel__node__script;--profile' { $pending = $word; break }
            'ostrel__node__script;-n' { $pending = $word; break }
            'ostrel__node__script;--network' { $pending = $word; break }
            'ostrel__node__script;-o' { $pending = $word; break }
            'ostrel__node__script;--output-format' { $pending = $word; break }
            'ostrel__node__script;--output_format' { $pending = $word; break }
            'ostrel__node__script;-l' { $pending = $word; break }
            'ostrel__node__script;--log-level' { $pending = $word; break }
            'ostrel__node__script;--log_level' { $pending = $word; break }
            'ostrel__node__script__info;--rcfile' { $pending = $word; break }
            'ostrel__node__script__info;--cfg' { $pending = $word; break }
            'ostrel__node__script__info;--rc' { $pending = $word; break }
            'ostrel__node__script__info;-p' { $pending = $word; break }
            'ostrel__node__script__info;--profile' { $pending = $word; break }
            'ostrel__node__script__info;-n' { $pending = $word; break }
            'ostrel__node__script__info;--network' { $pending = $word; break }
            'ostrel__node__script__info;-o' { $pending = $word; break }
            'ostrel__node__script__info;--output-format' { $pending = $word; break }
            'ostrel__node__script__info;--output_format' { $pending = $word; break }
            'ostrel__node__script__info;-l' { $pending = $word; break }
            'ostrel__node__script__info;--log-level' { $pending = $word; break }
            'ostrel__node__script__info;--log_level' { $pending = $word; break }
            'ostrel__node__script__erase;--rcfile' { $pending = $word; break }
            'ostrel__node__script__erase;--cfg' { $pending = $word; break }
            'ostrel__node__script__erase;--rc' { $pending = $word; break }
            'ostrel__node__script__erase;-p' { $pending = $word; break }
            'ostrel__node__script__erase;--profile' { $pending = $word; break }
            'ostrel__node__script__erase;-n' { $pending = $word; break }
            'ostrel__node__script__erase;--network' { $pending = $word; break }
            'ostrel__node__script__erase;-o' { $pending = $word; break }
            'ostrel__node__script__erase;--output-format' { $pending = $word; break }
            'ostrel__node__script__erase;--output_format' { $pending = $word; break }
            'ostrel__node__script__erase;-l' { $pending = $word; break }
            'ostrel__node__script__erase;--log-level' { $pending = $word; break }
            'ostrel__node__script__erase;--log_level' { $pending = $word; break }
            'ostrel__node__script__upload;--rcfile' { $pending = $word; break }
            'ostrel__node__script__upload;--cfg' { $pending = $word; break }
            'ostrel__node__script__upload;--rc' { $pending = $word; break }
            'ostrel__node__script__upload;-p' { $pending = $word; break }
            'ostrel__node__script__upload;--profile' { $pending = $word; break }
            'ostrel__node__script__upload;-n' { $pending = $word; break }
            'ostrel__node__script__upload;--network' { $pending = $word; break }
            'ostrel__node__script__upload;-o' { $pending = $word; break }
            'ostrel__node__script__upload;--output-format' { $pending = $word; break }
            'ostrel__node__script__upload;--output_format' { $pending = $word; break }
            'ostrel__node__script__upload;-l' { $pending = $word; break }
            'ostrel__node__script__upload;--log-level' { $pending = $word; break }
            'ostrel__node__script__upload;--log_level' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;--rcfile' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;--cfg' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;--rc' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;-p' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;--profile' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;-n' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;--network' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;-o' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;--output-format' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;--output_format' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;-l' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;--log-level' { $pending = $word; break }
            'ostrel__node__script__unicast-upload;--log_level' { $pending = $word; break }
            'ostrel__node__script__turboload;-b' { $pending = $word; break }
            'ostrel__node__script__turboload;--baud-rate' { $pending = $word; break }
            'ostrel__node__script__turboload;--rcfile' { $pending = $word; break }
            'ostrel__node__script__turboload;--cfg' { $pending = $word; break }
            'ostrel__node__script__turboload;--rc' { $pending = $word; break }
            'ostrel__node__script__turboload;-p' { $pending = $word; break }
            'ostrel__node__script__turboload;--profile' { $pending = $word; break }
            'ostrel__node__script__turboload;-n' { $pending = $word; break }
            'ostrel__node__script__turboload;--network' { $pending = $word; break }
            'ostrel__node__script__turboload;-o' { $pending = $word; break }
            'ostrel__node__script__turboload;--output-format' { $pending = $word; break }
            'ostrel__node__script__turboload;--output_format' { $pending = $word; break }
            'ostrel__node__script__turboload;-l' { $pending = $word; break }
            'ostrel__node__script__turboload;--log-level' { $pending = $word; break }
            'ostrel__node__script__turboload;--log_level' { $pending = $word; break }
            'ostrel__node__topology;--rcfile' { $pending = $word; break }
            'ostrel__node__topology;--cfg' { $pending = $word; break }
            'ostrel__node__topology;--rc' { $pending = $word; break }
            'ostrel__node__topology;-p' { $pending = $word; break }
            'ostrel__node__topology;--profile' { $pending = $word; break }
            'ostrel__node__topology;-n' { $pending = $word; break }
            'ostrel__node__topology;--network' { $pending = $word; break }
            'ostrel__node__topology;-o' { $pending = $word; break }
            'ostrel__node__topology;--output-format' { $pending = $word; break }
            'ostrel__node__topology;--output_format' { $pending = $word; break }
            'ostrel__node__topology;-l' { $pending = $word; break }
            'ostrel__node__topology;--log-level' { $pending = $word; break }
            'ostrel__node__topology;--log_level' { $pending = $word; break }
            'ostrel__node__call;unicast' { $command = 'ostrel__node__call__unicast'; break }
            'ostrel__node__call;u' { $command = 'ostrel__node__call__unicast'; break }
            'ostrel__node__call;uni' { $command = 'ostrel__node__call__unicast'; break }
            'ostrel__node__call;ucast' { $command = 'ostrel__node__call__unicast'; break }
            'ostrel__node__call;directed-multicast' { $command = 'ostrel__node__call__directed-multicast'; break }
            'ostrel__node__call;d' { $command = 'ostrel__node__call__directed-multicast'; break }
            'ostrel__node__call;dm' { $command = 'ostrel__node__call__directed-multicast'; break }
            'ostrel__node__call;dmcast' { $command = 'ostrel__node__call__directed-multicast'; break }
            'ostrel__node__call;--rcfile' { $pending = $word; break }
            'ostrel__node__call;--cfg' { $pending = $word; break }
            'ostrel__node__call;--rc' { $pending = $word; break }
            'ostrel__node__call;-p' { $pending = $word; break }
            'ostrel__node__call;--profile' { $pending = $word; break }
            'ostrel__node__call;-n' { $pending = $word; break }
            'ostrel__node__call;--network' { $pending = $word; break }
            'ostrel__node__call;-o' { $pending = $word; break }
            'ostrel__node__call;--output-format' { $pending = $word; break }
            'ostrel__node__call;--output_format' { $pending = $word; break }
            'ostrel__node__call;-l' { $pending = $word; break }
            'ostrel__node__call;--log-level' { $pending = $word; break }
            'ostrel__node__call;--log_level' { $pending = $word; break }
            'ostrel__node__call__unicast;-c' { $pending = $word; break }
            'ostrel__node__call__unicast;--callback' { $pending = $word; break }
            'ostrel__node__call__unicast;-w' { $pending = $word; break }
            'ostrel__node__call__unicast;--wait' { $pending = $word; break }
            'ostrel__node__call__unicast;-a' { $pending = $word; break }
            'ostrel__node__call__unicast;--attempts' { $pending = $word; break }
            'ostrel__node__call__unicast;--rcfile' { $pending = $word; break }
            'ostrel__node__call__unicast;--cfg' { $pending = $word; break }
            'ostrel__node__call__unicast;--rc' { $pending = $word; break }
            'ostrel__node__call__unicast;-p' { $pending = $word; break }
            'ostrel__node__call__unicast;--profile' { $pending = $word; break }
            'ostrel__node__call__unicast;-n' { $pending = $word; break }
            'ostrel__node__call__unicast;--network' { $pending = $word; break }
            'ostrel__node__call__unicast;-o' { $pending = $word; break }
            'ostrel__node__call__unicast;--output-format' { $pending = $word; break }
            'ostrel__node__call__unicast;--output_format' { $pending = $word; break }
            'ostrel__node__call__unicast;-l' { $pending = $word; break }
            'ostrel__node__call__unicast;--log-level' { $pending = $word; break }
            'ostrel__node__call__unicast;--log_level' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;-c' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--callback' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;-w' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--wait' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;-a' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--attempts' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;-g' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--group' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;-t' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--ttl' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;-d' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--delay' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--rcfile' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--cfg' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--rc' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;-p' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--profile' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;-n' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--network' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;-o' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--output-format' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--output_format' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;-l' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--log-level' { $pending = $word; break }
            'ostrel__node__call__directed-multicast;--log_level' { $pending = $word; break }
            'ostrel__node__send;unicast' { $command = 'ostrel__node__send__unicast'; break }
            'ostrel__node__send;u' { $command = 'ostrel__node__send__unicast'; break }
            'ostrel__node__send;uni' { $command = 'ostrel__node__send__unicast'; break }
            'ostrel__node__send;ucast' { $command = 'ostrel__node__send__unicast'; break }
            'ostrel__node__send;directed-multicast' { $command = 'ostrel__node__send__directed-multicast'; break }
            'ostrel__node__send;d' { $command = 'ostrel__node__send__directed-multicast'; break }
            'ostrel__node__send;dm' { $command = 'ostrel__node__send__directed-multicast'; break }
            'ostrel__node__send;dmcast' { $command = 'ostrel__node__send__directed-multicast'; break }
            'ostrel__node__send;--rcfile' { $pending = $word; break }
            'ostrel__node__send;--cfg' { $pending = $word; break }
            'ostrel__node__send;--rc' { $pending = $word; break }
            'ostrel__node__send;-p' { $pending = $word; break }
            'ostrel__node__send;--profile' { $pending = $word; break }
            'ostrel__node__send;-n' { $pending = $word; break }
            'ostrel__node__send;--network' { $pending = $word; break }
            'ostrel__node__send;-o' { $pending = $word; break }
            'ostrel__node__send;--output-format' { $pending = $word; break }
            'ostrel__node__send;--output_format' { $pending = $word; break }
            'ostrel__node__send;-l' { $pending = $word; break }
            'ostrel__node__send;--log-level' { $pending = $word; break }
            'ostrel__node__send;--log_level' { $pending = $word; break }
            'ostrel__node__send__unicast;--rcfile' { $pending = $word; break }
            'ostrel__node__send__unicast;--cfg' { $pending = $word; break }
            'ostrel__node__send__unicast;--rc' { $pending = $word; break }
            'ostrel__node__send__unicast;-p' { $pending = $word; break }
            'ostrel__node__send__unicast;--profile' { $pending = $word; break }
            'ostrel__node__send__unicast;-n' { $pending = $word; break }
            'ostrel__node__send__unicast;--network' { $pending = $word; break }
            'ostrel__node__send__unicast;-o' { $pending = $word; break }
            'ostrel__node__send__unicast;--output-format' { $pending = $word; break }
            'ostrel__node__send__unicast;--output_format' { $pending = $word; break }
            'ostrel__node__send__unicast;-l' { $pending = $word; break }
            'ostrel__node__send__unicast;--log-level' { $pending = $word; break }
            'ostrel__node__send__unicast;--log_level' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;-g' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--group' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;-t' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--ttl' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;-d' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--delay' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--rcfile' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--cfg' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--rc' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;-p' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--profile' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;-n' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--network' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;-o' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--output-format' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--output_format' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;-l' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--log-level' { $pending = $word; break }
            'ostrel__node__send__directed-multicast;--log_level' { $pending = $word; break }
            'ostrel__network;expect' { $command = 'ostrel__network__expect'; break }
            'ostrel__network;e' { $command = 'ostrel__network__expect'; break }
            'ostrel__network;ex' { $command = 'ostrel__network__expect'; break }
            'ostrel__network;listen' { $command = 'ostrel__network__listen'; break }
            'ostrel__network;l' { $command = 'ostrel__network__listen'; break }
            'ostrel__network;ping' { $command = 'ostrel__network__ping'; break }
            'ostrel__network;p' { $command = 'ostrel__network__ping'; break }
            'ostrel__network;sniff' { $command = 'ostrel__network__sniff'; break }
            'ostrel__network;s' { $command = 'ostrel__network__sniff'; break }
            'ostrel__network;--rcfile' { $pending = $word; break }
            'ostrel__network;--cfg' { $pending = $word; break }
            'ostrel__network;--rc' { $pending = $word; break }
            'ostrel__network;-p' { $pending = $word; break }
            'ostrel__network;--profile' { $pending = $word; break }
            'ostrel__network;-n' { $pending = $word; break }
            'ostrel__network;--network' { $pending = $word; break }
            'ostrel__network;-o' { $pending = $word; break }
            'ostrel__network;--output-format' { $pending = $word; break }
            'ostrel__network;--output_format' { $pending = $word; break }
            'ostrel__network;-l' { $pending = $word; break }
            'ostrel__network;--log-level' { $pending = $word; break }
            'ostrel__network;--log_level' { $pending = $word; break }
            'ostrel__network__expect;-t' { $pending = $word; break }
            'ostrel__network__expect;--timeout' { $pending = $word; break }
            'ostrel__network__expect;--rcfile' { $pending = $word; break }
            'ostrel__network__expect;--cfg' { $pending = $word; break }
            'ostrel__network__expect;--rc' { $pending = $word; break }
            'ostrel__network__expect;-p' { $pending = $word; break }
            'ostrel__network__expect;--profile' { $pending = $word; break }
            'ostrel__network__expect;-n' { $pending = $word; break }
            'ostrel__network__expect;--network' { $pending = $word; break }
            'ostrel__network__expect;-o' { $pending = $word; break }
            'ostrel__network__expect;--output-format' { $pending = $word; break }
            'ostrel__network__expect;--output_format' { $pending = $word; break }
            'ostrel__network__expect;-l' { $pending = $word; break }
            'ostrel__network__expect;--log-level' { $pending = $word; break }
            'ostrel__network__expect;--log_level' { $pending = $word; break }
            'ostrel__network__listen;-t' { $pending = $word; break }
            'ostrel__network__listen;--timeout' { $pending = $word; break }
            'ostrel__network__listen;--rcfile' { $pending = $word; break }
            'ostrel__network__listen;--cfg' { $pending = $word; break }
            'ostrel__network__listen;--rc' { $pending = $word; break }
            'ostrel__network__listen;-p' { $pending = $word; break }
            'ostrel__network__listen;--profile' { $pending = $word; break }
            'ostrel__network__listen;-n' { $pending = $word; break }
            'ostrel__network__listen;--network' { $pending = $word; break }
            'ostrel__network__listen;-o' { $pending = $word; break }
            'ostrel__network__listen;--output-format' { $pending = $word; break }
            'ostrel__network__listen;--output_format' { $pending = $word; break }
            'ostrel__network__listen;-l' { $pending = $word; break }
            'ostrel__network__listen;--log-level' { $pending = $word; break }
            'ostrel__network__listen;--log_level' { $pending = $word; break }
            'ostrel__network__ping;-c' { $pending = $word; break }
            'ostrel__network__ping;--count' { $pending = $word; break }
            'ostrel__network__ping;-i' { $pending = $word; break }
            'ostrel__network__ping;--interval' { $pending = $word; break }
            'ostrel__network__ping;-t' { $pending = $word; break }
            'ostrel__network__ping;--ttl' { $pending = $word; break }
            'ostrel__network__ping;--rcfile' { $pending = $word; break }
            'ostrel__network__ping;--cfg' { $pending = $word; break }
            'ostrel__network__ping;--rc' { $pending = $word; break }
            'ostrel__network__ping;-p' { $pending = $word; break }
            'ostrel__network__ping;--profile' { $pending = $word; break }
            'ostrel__network__ping;-n' { $pending = $word; break }
            'ostrel__network__ping;--network' { $pending = $word; break }
            'ostrel__network__ping;-o' { $pending = $word; break }
            'ostrel__network__ping;--output-format' { $pending = $word; break }
            'ostrel__network__ping;--output_format' { $pending = $word; break }
            'ostrel__network__ping;-l' { $pending = $word; break }
            'ostrel__network__ping;--log-level' { $pending = $word; break }
            'ostrel__network__ping;--log_level' { $pending = $word; break }
            'ostrel__network__sniff;-t' { $pending = $word; break }
            'ostrel__network__sniff;--timeout' { $pending = $word; break }
            'ostrel__network__sniff;--rcfile' { $pending = $word; break }
            'ostrel__network__sniff;--cfg' { $pending = $word; break }
            'ostrel__network__sniff;--rc' { $pending = $word; break }
            'ostrel__network__sniff;-p' { $pending = $word; break }
            'ostrel__network__sniff;--profile' { $pending = $word; break }
            'ostrel__network__sniff;-n' { $pending = $word; break }
            'ostrel__network__sniff;--network' { $pending = $word; break }
            'ostrel__network__sniff;-o' { $pending = $word; break }
            'ostrel__network__sniff;--output-format' { $pending = $word; break }
            'ostrel__network__sniff;--output_format' { $pending = $word; break }
            'ostrel__network__sniff;-l' { $pending = $word; break }
            'ostrel__network__sniff;--log-level' { $pending = $word; break }
            'ostrel__network__sniff;--log_level' { $pending = $word; break }
            'ostrel__recover;firmware' { $command = 'ostrel__recover__firmware'; break }
            'ostrel__recover;fw' { $command = 'ostrel__recover__firmware'; break }
            'ostrel__recover;f' { $command = 'ostrel__recover__firmware'; break }
            'ostrel__recover;script' { $command = 'ostrel__recover__script'; break }
            'ostrel__recover;vrx' { $command = 'ostrel__recover__script'; break }
            'ostrel__recover;s' { $command = 'ostrel__recover__script'; break }
            'ostrel__recover;erase-script' { $command = 'ostrel__recover__erase-script'; break }
            'ostrel__recover;erase' { $command = 'ostrel__recover__erase-script'; break }
            'ostrel__recover;e' { $command = 'ostrel__recover__erase-script'; break }
            'ostrel__recover;default-nvparam' { $command = 'ostrel__recover__default-nvparam'; break }
            'ostrel__recover;default' { $command = 'ostrel__recover__default-nvparam'; break }
            'ostrel__recover;nv' { $command = 'ostrel__recover__default-nvparam'; break }
            'ostrel__recover;d' { $command = 'ostrel__recover__default-nvparam'; break }
            'ostrel__recover;default-nvparams' { $command = 'ostrel__recover__default-nvparam'; break }
            'ostrel__recover;reset' { $command = 'ostrel__recover__reset'; break }
            'ostrel__recover;r' { $command = 'ostrel__recover__reset'; break }
            'ostrel__recover;wait' { $command = 'ostrel__recover__wait'; break }
            'ostrel__recover;id' { $command = 'ostrel__recover__id'; break }
            'ostrel__recover;enter' { $command = 'ostrel__recover__enter'; break }
            'ostrel__recover;unbrick' { $command = 'ostrel__recover__unbrick'; break }
            'ostrel__recover;u' { $command = 'ostrel__recover__unbrick'; break }
            'ostrel__recover;--rcfile' { $pending = $word; break }
            'ostrel__recover;--cfg' { $pending = $word; break }
            'ostrel__recover;--rc' { $pending = $word; break }
            'ostrel__recover;-p' { $pending = $word; break }
            'ostrel__recover;--profile' { $pending = $word; break }
            'ostrel__recover;-n' { $pending = $word; break }
            'ostrel__recover;--network' { $pending = $word; break }
            'ostrel__recover;-o' { $pending = $word; break }
            'ostrel__recover;--output-format' { $pending = $word; break }
            'ostrel__recover;--output_format' { $pending = $word; break }
            'ostrel__recover;-l' { $pending = $word; break }
            'ostrel__recover;--log-level' { $pending = $word; break }
            'ostrel__recover;--log_level' { $pending = $word; break }
            'ostrel__recover__firmware;-w' { $pending = $word; break }
            'ostrel__recover__firmware;--wait' { $pending = $word; break }
            'ostrel__recover__firmware;--rcfile' { $pending = $word; break }
            'ostrel__recover__firmware;--cfg' { $pending = $word; break }
            'ostrel__recover__firmware;--rc' { $pending = $word; break }
            'ostrel__recover__firmware;-p' { $pending = $word; break }
            'ostrel__recover__firmware;--profile' { $pending = $word; break }
            'ostrel__recover__firmware;-n' { $pending = $word; break }
            'ostrel__recover__firmware;--network' { $pending = $word; break }
            'ostrel__recover__firmware;-o' { $pending = $word; break }
            'ostrel__recover__firmware;--output-format' { $pending = $word; break }
            'ostrel__recover__firmware;--output_format' { $pending = $word; break }
            'ostrel__recover__firmware;-l' { $pending = $word; break }
            'ostrel__recover__firmware;--log-level' { $pending = $word; break }
            'ostrel__recover__firmware;--log_level' { $pending = $word; break }
            'ostrel__recover__script;-w' { $pending = $word; break }
            'ostrel__recover__script;--wait' { $pending = $word; break }
            'ostrel__recover__script;--rcfile' { $pending = $word; break }
            'ostrel__recover__script;--cfg' { $pending = $word; break }
            'ostrel__recover__script;--rc' { $pending = $word; break }
            'ostrel__recover__script;-p' { $pending = $word; break }
            'ostrel__recover__script;--profile' { $pending = $word; break }
            'ostrel__recover__script;-n' { $pending = $word; break }
            'ostrel__recover__script;--network' { $pending = $word; break }
            'ostrel__recover__script;-o' { $pending = $word; break }
            'ostrel__recover__script;--output-format' { $pending = $word; break }
            'ostrel__recover__script;--output_format' { $pending = $word; break }
            'ostrel__recover__script;-l' { $pending = $word; break }
            'ostrel__recover__script;--log-level' { $pending = $word; break }
            'ostrel__recover__script;--log_level' { $pending = $word; break }
            'ostrel__recover__erase-script;-w' { $pending = $word; break }
            'ostrel__recover__erase-script;--wait' { $pending = $word; break }
            'ostrel__recover__erase-script;--rcfile' { $pending = $word; break }
            'ostrel__recover__erase-script;--cfg' { $pending = $word; break }
            'ostrel__recover__erase-script;--rc' { $pending = $word; break }
            'ostrel__recover__erase-script;-p' { $pending = $word; break }
            'ostrel__recover__erase-script;--profile' { $pending = $word; break }
            'ostrel__recover__erase-script;-n' { $pending = $word; break }
            'ostrel__recover__erase-script;--network' { $pending = $word; break }
            'ostrel__recover__erase-script;-o' { $pending = $word; break }
            'ostrel__recover__erase-script;--output-format' { $pending = $word; break }
            'ostrel__recover__erase-script;--output_format' { $pending = $word; break }
            'ostrel__recover__erase-script;-l' { $pending = $word; break }
            'ostrel__recover__erase-script;--log-level' { $pending = $word; break }
            'ostrel__recover__erase-script;--log_level' { $pending = $word; break }
            'ostrel__recover__default-nvparam;-w' { $pending = $word; break }
            'ostrel__recover__default-nvparam;--wait' { $pending = $word; break }
            'ostrel__recover__default-nvparam;--rcfile' { $pending = $word; break }
            'ostrel__recover__default-nvparam;--cfg' { $pending = $word; break }
            'ostrel__recover__default-nvparam;--rc' { $pending = $word; break }
            'ostrel__recover__default-nvparam;-p' { $pending = $word; break }
            'ostrel__recover__default-nvparam;--profile' { $pending = $word; break }
            'ostrel__recover__default-nvparam;-n' { $pending = $word; break }
            'ostrel__recover__default-nvparam;--network' { $pending = $word; break }
            'ostrel__recover__default-nvparam;-o' { $pending = $word; break }
            'ostrel__recover__default-nvparam;--output-format' { $pending = $word; break }
            'ostrel__recover__default-nvparam;--output_format' { $pending = $word; break }
            'ostrel__recover__default-nvparam;-l' { $pending = $word; break }
            'ostrel__recover__default-nvparam;--log-level' { $pending = $word; break }
            'ostrel__recover__default-nvparam;--log_level' { $pending = $word; break }
            'ostrel__recover__reset;--rcfile' { $pending = $word; break }
            'ostrel__recover__reset;--cfg' { $pending = $word; break }
            'ostrel__recover__reset;--rc' { $pending = $word; break }
            'ostrel__recover__reset;-p' { $pending = $word; break }
            'ostrel__recover__reset;--profile' { $pending = $word; break }
            'ostrel__recover__reset;-n' { $pending = $word; break }
            'ostrel__recover__reset;--network' { $pending = $word; break }
            'ostrel__recover__reset;-o' { $pending = $word; break }
            'ostrel__recover__reset;--output-format' { $pending = $word; break }
            'ostrel__recover__reset;--output_format' { $pending = $word; break }
            'ostrel__recover__reset;-l' { $pending = $word; break }
            'ostrel__recover__reset;--log-level' { $pending = $word; break }
            'ostrel__recover__reset;--log_level' { $pending = $word; break }
            'ostrel__recover__wait;-w' { $pending = $word; break }
            'ostrel__recover__wait;--wait' { $pending = $word; break }
            'ostrel__recover__wait;-t' { $pending = $word; break }
            'ostrel__recover__wait;--timeout' { $pending = $word; break }
            'ostrel__recover__wait;--rcfile' { $pending = $word; break }
            'ostrel__recover__wait;--cfg' { $pending = $word; break }
            'ostrel__recover__wait;--rc' { $pending = $word; break }
            'ostrel__recover__wait;-p' { $pending = $word; break }
            'ostrel__recover__wait;--profile' { $pending = $word; break }
            'ostrel__recover__wait;-n' { $pending = $word; break }
            'ostrel__recover__wait;--network' { $pending = $word; break }
            'ostrel__recover__wait;-o' { $pending = $word; break }
            'ostrel__recover__wait;--output-format' { $pending = $word; break }
            'ostrel__recover__wait;--output_format' { $pending = $word; break }
            'ostrel__recover__wait;-l' { $pending = $word; break }
            'ostrel__recover__wait;--log-level' { $pending = $word; break }
            'ostrel__recover__wait;--log_level' { $pending = $word; break }
            'ostrel__recover__id;-w' { $pending = $word; break }
            'ostrel__recover__id;--wait' { $pending = $word; break }
            'ostrel__recover__id;--rcfile' { $pending = $word; break }
            'ostrel__recover__id;--cfg' { $pending = $word; break }
            'ostrel__recover__id;--rc' { $pending = $word; break }
            'ostrel__recover__id;-p' { $pending = $word; break }
            'ostrel__recover__id;--profile' { $pending = $word; break }
            'ostrel__recover__id;-n' { $pending = $word; break }
            'ostrel__recover__id;--network' { $pending = $word; break }
            'ostrel__recover__id;-o' { $pending = $word; break }
            'ostrel__recover__id;--output-format' { $pending = $word; break }
            'ostrel__recover__id;--output_format' { $pending = $word; break }
            'ostrel__recover__id;-l' { $pending = $word; break }
            'ostrel__recover__id;--log-level' { $pending = $word; break }
            'ostrel__recover__id;--log_level' { $pending = $word; break }
            'ostrel__recover__enter;-w' { $pending = $word; break }
            'ostrel__recover__enter;--wait' { $pending = $word; break }
            'ostrel__recover__enter;--rcfile' { $pending = $word; break }
            'ostrel__recover__enter;--cfg' { $pending = $word; break }
            'ostrel__recover__enter;--rc' { $pending = $word; break }
            'ostrel__recover__enter;-p' { $pending = $word; break }
            'ostrel__recover__enter;--profile' { $pending = $word; break }
            'ostrel__recover__enter;-n' { $pending = $word; break }
            'ostrel__recover__enter;--network' { $pending = $word; break }
            'ostrel__recover__enter;-o' { $pending = $word; break }
            'ostrel__recover__enter;--output-format' { $pending = $word; break }
            'ostrel__recover__enter;--output_format' { $pending = $word; break }
            'ostrel__recover__enter;-l' { $pending = $word; break }
            'ostrel__recover__enter;--log-level' { $pending = $word; break }
            'ostrel__recover__enter;--log_level' { $pending = $word; break }
            'ostrel__recover__unbrick;-w' { $pending = $word; break }
            'ostrel__recover__unbrick;--wait' { $pending = $word; break }
            'ostrel__recover__unbrick;--rcfile' { $pending = $word; break }
            'ostrel__recover__unbrick;--cfg' { $pending = $word; break }
            'ostrel__recover__unbrick;--rc' { $pending = $word; break }
            'ostrel__recover__unbrick;-p' { $pending = $word; break }
            'ostrel__recover__unbrick;--profile' { $pending = $word; break }
            'ostrel__recover__unbrick;-n' { $pending = $word; break }
            'ostrel__recover__unbrick;--network' { $pending = $word; break }
            'ostrel__recover__unbrick;-o' { $pending = $word; break }
            'ostrel__recover__unbrick;--output-format' { $pending = $word; break }
            'ostrel__recover__unbrick;--output_format' { $pending = $word; break }
            'ostrel__recover__unbrick;-l' { $pending = $word; break }
            'ostrel__recover__unbrick;--log-level' { $pending = $word; break }
            'ostrel__recover__unbrick;--log_level' { $pending = $word; break }
            'ostrel__xyzzy;--rcfile' { $pending = $word; break }
            'ostrel__xyzzy;--cfg' { $pending = $word; break }
            'ostrel__xyzzy;--rc' { $pending = $word; break }
            'ostrel__xyzzy;-p' { $pending = $word; break }
            'ostrel__xyzzy;--profile' { $pending = $word; break }
            'ostrel__xyzzy;-n' { $pending = $word; break }
            'ostrel__xyzzy;--network' { $pending = $word; break }
            'ostrel__xyzzy;-o' { $pending = $word; break }
            'ostrel__xyzzy;--output-format' { $pending = $word; break }
            'ostrel__xyzzy;--output_format' { $pending = $word; break }
            'ostrel__xyzzy;-l' { $pending = $word; break }
            'ostrel__xyzzy;--log-level' { $pending = $word; break }
            'ostrel__xyzzy;--log_level' { $pending = $word; break }
        }
    }

    $completions = @(if ($pending) {
        switch -CaseSensitive -Exact ("$command;$pending") {
            'ostrel;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__autocomplete;--generate' { [CompletionResult]::new('bash', 'bash', [CompletionResultType]::ParameterValue, 'bash'); [CompletionResult]::new('elvish', 'elvish', [CompletionResultType]::ParameterValue, 'elvish'); [CompletionResult]::new('fish', 'fish', [CompletionResultType]::ParameterValue, 'fish'); [CompletionResult]::new('powershell', 'powershell', [CompletionResultType]::ParameterValue, 'powershell'); [CompletionResult]::new('zsh', 'zsh', [CompletionResultType]::ParameterValue, 'zsh') }
            'ostrel__autocomplete;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__autocomplete;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__autocomplete;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__autocomplete;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__autocomplete;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__autocomplete;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__import;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__import;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__import;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__import;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__import;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__import;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__scan;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__scan;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__scan;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__scan;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__scan;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__scan;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__profile;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__profile;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__profile;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__profile;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__profile;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__profile;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__network;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__network;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__network;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__network;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__network;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__network;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__list;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__list;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__list;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__list;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__list;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__list;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__list__profile;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__list__profile;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__list__profile;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__list__profile;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__list__profile;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__list__profile;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__list__network;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__list__network;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__list__network;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__list__network;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__list__network;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__list__network;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__show;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__show;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__show;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__show;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__show;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__show;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__show__profile;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__show__profile;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__show__profile;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__show__profile;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__show__profile;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__show__profile;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__show__network;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__show__network;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__show__network;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__show__network;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__show__network;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__show__network;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__copy;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__copy;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__copy;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__copy;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__copy;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__copy;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__copy__profile;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__copy__profile;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__copy__profile;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__copy__profile;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__copy__profile;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__copy__profile;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__copy__network;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__copy__network;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__copy__network;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__copy__network;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__copy__network;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__copy__network;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__move;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__move;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__move;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__move;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__move;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__move;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__move__profile;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__move__profile;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__move__profile;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__move__profile;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__move__profile;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__move__profile;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__move__network;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__move__network;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__move__network;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__move__network;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__move__network;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__move__network;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__delete;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__delete;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__delete;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__delete;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__delete;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__delete;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__delete__profile;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__delete__profile;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__delete__profile;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__delete__profile;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__delete__profile;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__delete__profile;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__delete__network;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__delete__network;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__delete__network;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__delete__network;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__delete__network;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__delete__network;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__new;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__new;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__new;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__new;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__new;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__new;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__new__profile;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__new__profile;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__new__profile;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__new__profile;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__new__profile;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__new__profile;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__new__network;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__new__network;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__new__network;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__config__new__network;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__new__network;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__config__new__network;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__find;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__find;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__find;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__find;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__find;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__find;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__call;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__call;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__call;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__call;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__call;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__call;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__call__unicast;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__call__unicast;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__call__unicast;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__call__unicast;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__call__unicast;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__call__unicast;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__call__directed-multicast;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__call__directed-multicast;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__call__directed-multicast;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__call__directed-multicast;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__call__directed-multicast;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__call__directed-multicast;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send__unicast;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send__unicast;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send__unicast;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send__unicast;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send__unicast;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send__unicast;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send__multicast;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send__multicast;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send__multicast;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send__multicast;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send__multicast;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send__multicast;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send__directed-multicast;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send__directed-multicast;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send__directed-multicast;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__rpc__send__directed-multicast;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send__directed-multicast;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__rpc__send__directed-multicast;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__energy;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__energy;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__energy;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__energy;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__energy;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__energy;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__expect;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__expect;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__expect;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__expect;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__expect;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__expect;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware__info;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware__info;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware__info;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware__info;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware__info;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware__info;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware__upload;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware__upload;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware__upload;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware__upload;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware__upload;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware__upload;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware__unicast-upload;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware__unicast-upload;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware__unicast-upload;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__firmware__unicast-upload;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware__unicast-upload;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__firmware__unicast-upload;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__info;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__info;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__info;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__info;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__info;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__info;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__move;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__move;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__move;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__move;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__move;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__move;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__nvparam;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__nvparam;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__nvparam;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__nvparam;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__nvparam;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__nvparam;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__ping;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__ping;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__ping;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__ping;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__ping;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__ping;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__reboot;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__reboot;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__reboot;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__reboot;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__reboot;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__reboot;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__info;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__info;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__info;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__info;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__info;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__info;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__erase;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__erase;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__erase;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__erase;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__erase;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__erase;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__upload;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__upload;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__upload;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__upload;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__upload;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__upload;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__unicast-upload;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__unicast-upload;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__unicast-upload;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__unicast-upload;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__unicast-upload;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__unicast-upload;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__turboload;-b' { [CompletionResult]::new('115200', '115200', [CompletionResultType]::ParameterValue, '115200'); [CompletionResult]::new('230400', '230400', [CompletionResultType]::ParameterValue, '230400'); [CompletionResult]::new('500000', '500000', [CompletionResultType]::ParameterValue, '500000'); [CompletionResult]::new('1000000', '1000000', [CompletionResultType]::ParameterValue, '1000000'); [CompletionResult]::new('2000000', '2000000', [CompletionResultType]::ParameterValue, '2000000') }
            'ostrel__node__script__turboload;--baud-rate' { [CompletionResult]::new('115200', '115200', [CompletionResultType]::ParameterValue, '115200'); [CompletionResult]::new('230400', '230400', [CompletionResultType]::ParameterValue, '230400'); [CompletionResult]::new('500000', '500000', [CompletionResultType]::ParameterValue, '500000'); [CompletionResult]::new('1000000', '1000000', [CompletionResultType]::ParameterValue, '1000000'); [CompletionResult]::new('2000000', '2000000', [CompletionResultType]::ParameterValue, '2000000') }
            'ostrel__node__script__turboload;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__turboload;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__turboload;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__script__turboload;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__turboload;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__script__turboload;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__topology;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__topology;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__topology;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__topology;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__topology;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__topology;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__call;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__call;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__call;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__call;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__call;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__call;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__call__unicast;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__call__unicast;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__call__unicast;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__call__unicast;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__call__unicast;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__call__unicast;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__call__directed-multicast;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__call__directed-multicast;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__call__directed-multicast;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__call__directed-multicast;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__call__directed-multicast;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__call__directed-multicast;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__send;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__send;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__send;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__send;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__send;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__send;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__send__unicast;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__send__unicast;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__send__unicast;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__send__unicast;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__send__unicast;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__send__unicast;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__send__directed-multicast;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__send__directed-multicast;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__send__directed-multicast;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__node__send__directed-multicast;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__send__directed-multicast;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__node__send__directed-multicast;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__expect;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__expect;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__expect;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__expect;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__expect;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__expect;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__listen;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__listen;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__listen;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__listen;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__listen;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__listen;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__ping;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__ping;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__ping;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__ping;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__ping;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__ping;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__sniff;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__sniff;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__sniff;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__network__sniff;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__sniff;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__network__sniff;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__firmware;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__firmware;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__firmware;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__firmware;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__firmware;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__firmware;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__script;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__script;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__script;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__script;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__script;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__script;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__erase-script;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__erase-script;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__erase-script;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__erase-script;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__erase-script;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__erase-script;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__default-nvparam;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__default-nvparam;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__default-nvparam;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__default-nvparam;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__default-nvparam;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__default-nvparam;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__reset;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__reset;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__reset;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__reset;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__reset;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__reset;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__wait;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__wait;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__wait;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__wait;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__wait;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__wait;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__id;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__id;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__id;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__id;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__id;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__id;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__enter;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__enter;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__enter;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__enter;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__enter;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__enter;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__unbrick;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__unbrick;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__unbrick;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__recover__unbrick;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__unbrick;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__recover__unbrick;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__xyzzy;-o' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__xyzzy;--output-format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__xyzzy;--output_format' { [CompletionResult]::new('json', 'json', [CompletionResultType]::ParameterValue, 'json') }
            'ostrel__xyzzy;-l' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__xyzzy;--log-level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
            'ostrel__xyzzy;--log_level' { [CompletionResult]::new('debug', 'debug', [CompletionResultType]::ParameterValue, 'debug'); [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'info'); [CompletionResult]::new('warn', 'warn', [CompletionResultType]::ParameterValue, 'warn'); [CompletionResult]::new('error', 'error', [CompletionResultType]::ParameterValue, 'error'); [CompletionResult]::new('critical', 'critical', [CompletionResultType]::ParameterValue, 'critical') }
        }
    } else {
        switch -CaseSensitive -Exact ($command) {
            'ostrel' {
                [CompletionResult]::new('autocomplete', 'autocomplete', [CompletionResultType]::ParameterValue, 'Generate completion scripts for your shell')
                [CompletionResult]::new('config', 'config', [CompletionResultType]::ParameterValue, 'VORNostrel configuration management')
                [CompletionResult]::new('find', 'find', [CompletionResultType]::ParameterValue, 'Find nodes')
                [CompletionResult]::new('rpc', 'rpc', [CompletionResultType]::ParameterValue, 'RPC I/O')
                [CompletionResult]::new('node', 'node', [CompletionResultType]::ParameterValue, 'Node')
                [CompletionResult]::new('network', 'network', [CompletionResultType]::ParameterValue, 'Network Commands')
                [CompletionResult]::new('recover', 'recover', [CompletionResultType]::ParameterValue, 'Bootloader recovery commands')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__autocomplete' {
                [CompletionResult]::new('--generate', '--generate', [CompletionResultType]::ParameterName, '--generate')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config' {
                [CompletionResult]::new('import', 'import', [CompletionResultType]::ParameterValue, 'Import configuration from VORNostrel/Py2.')
                [CompletionResult]::new('scan', 'scan', [CompletionResultType]::ParameterValue, 'Scan for available devices and create matching profiles (and networks)')
                [CompletionResult]::new('profile', 'profile', [CompletionResultType]::ParameterValue, 'View or edit Profile attributes')
                [CompletionResult]::new('network', 'network', [CompletionResultType]::ParameterValue, 'View or edit Network attributes')
                [CompletionResult]::new('list', 'list', [CompletionResultType]::ParameterValue, 'List Profiles or Networks')
                [CompletionResult]::new('show', 'show', [CompletionResultType]::ParameterValue, 'Show configuration')
                [CompletionResult]::new('copy', 'copy', [CompletionResultType]::ParameterValue, 'Copy configuration')
                [CompletionResult]::new('move', 'move', [CompletionResultType]::ParameterValue, 'Move configuration')
                [CompletionResult]::new('delete', 'delete', [CompletionResultType]::ParameterValue, 'Delete configuration')
                [CompletionResult]::new('new', 'new', [CompletionResultType]::ParameterValue, 'Create configuration')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__import' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__scan' {
                [CompletionResult]::new('-f', '-f', [CompletionResultType]::ParameterName, 'Ignore initial read errors from serial devices')
                [CompletionResult]::new('--force', '--force', [CompletionResultType]::ParameterName, 'Ignore initial read errors from serial devices')
                [CompletionResult]::new('-u', '-u', [CompletionResultType]::ParameterName, 'Update an additional profile (e.g. default)')
                [CompletionResult]::new('--update', '--update', [CompletionResultType]::ParameterName, 'Update an additional profile (e.g. default)')
                [CompletionResult]::new('-m', '-m', [CompletionResultType]::ParameterName, 'Limit search to paths matching the provided regex')
                [CompletionResult]::new('--matching', '--matching', [CompletionResultType]::ParameterName, 'Limit search to paths matching the provided regex')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__profile' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__network' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__list' {
                [CompletionResult]::new('profile', 'profile', [CompletionResultType]::ParameterValue, 'List profiles')
                [CompletionResult]::new('network', 'network', [CompletionResultType]::ParameterValue, 'List networks')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__list__profile' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__list__network' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__show' {
                [CompletionResult]::new('profile', 'profile', [CompletionResultType]::ParameterValue, 'Show profile')
                [CompletionResult]::new('network', 'network', [CompletionResultType]::ParameterValue, 'Show network')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__show__profile' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__show__network' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__copy' {
                [CompletionResult]::new('profile', 'profile', [CompletionResultType]::ParameterValue, 'Copy profile')
                [CompletionResult]::new('network', 'network', [CompletionResultType]::ParameterValue, 'Copy network')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__copy__profile' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__copy__network' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__move' {
                [CompletionResult]::new('profile', 'profile', [CompletionResultType]::ParameterValue, 'Move profile')
                [CompletionResult]::new('network', 'network', [CompletionResultType]::ParameterValue, 'Move network')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__move__profile' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__move__network' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__delete' {
                [CompletionResult]::new('profile', 'profile', [CompletionResultType]::ParameterValue, 'Delete profile')
                [CompletionResult]::new('network', 'network', [CompletionResultType]::ParameterValue, 'Delete network')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__delete__profile' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__delete__network' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__new' {
                [CompletionResult]::new('profile', 'profile', [CompletionResultType]::ParameterValue, 'New profile')
                [CompletionResult]::new('network', 'network', [CompletionResultType]::ParameterValue, 'New network')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__new__profile' {
                [CompletionResult]::new('serial', 'serial', [CompletionResultType]::ParameterValue, 'serial')
                [CompletionResult]::new('tcp', 'tcp', [CompletionResultType]::ParameterValue, 'tcp')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__config__new__network' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__find' {
                [CompletionResult]::new('-m', '-m', [CompletionResultType]::ParameterName, 'Move the nodes to the specified network')
                [CompletionResult]::new('--move', '--move', [CompletionResultType]::ParameterName, 'Move the nodes to the specified network')
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Ping TTL')
                [CompletionResult]::new('--ttl', '--ttl', [CompletionResultType]::ParameterName, 'Ping TTL')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__rpc' {
                [CompletionResult]::new('call', 'call', [CompletionResultType]::ParameterValue, 'Call an RPC (expect a response)')
                [CompletionResult]::new('send', 'send', [CompletionResultType]::ParameterValue, 'Send an RPC (fire-and-forget)')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__rpc__call' {
                [CompletionResult]::new('unicast', 'unicast', [CompletionResultType]::ParameterValue, 'Unicast RPC')
                [CompletionResult]::new('directed-multicast', 'directed-multicast', [CompletionResultType]::ParameterValue, 'Directed Multicast RPC')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__rpc__call__unicast' {
                [CompletionResult]::new('-c', '-c', [CompletionResultType]::ParameterName, 'Callback name')
                [CompletionResult]::new('--callback', '--callback', [CompletionResultType]::ParameterName, 'Callback name')
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'Callback reply timeout/wait between attempts (ms)')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'Callback reply timeout/wait between attempts (ms)')
                [CompletionResult]::new('-a', '-a', [CompletionResultType]::ParameterName, 'Number of attempts')
                [CompletionResult]::new('--attempts', '--attempts', [CompletionResultType]::ParameterName, 'Number of attempts')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__rpc__call__directed-multicast' {
                [CompletionResult]::new('-c', '-c', [CompletionResultType]::ParameterName, 'Callback name')
                [CompletionResult]::new('--callback', '--callback', [CompletionResultType]::ParameterName, 'Callback name')
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'Callback reply timeout/wait between attempts (ms)')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'Callback reply timeout/wait between attempts (ms)')
                [CompletionResult]::new('-a', '-a', [CompletionResultType]::ParameterName, 'Number of attempts')
                [CompletionResult]::new('--attempts', '--attempts', [CompletionResultType]::ParameterName, 'Number of attempts')
                [CompletionResult]::new('-g', '-g', [CompletionResultType]::ParameterName, 'Multicast group')
                [CompletionResult]::new('--group', '--group', [CompletionResultType]::ParameterName, 'Multicast group')
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Multicast TTL')
                [CompletionResult]::new('--ttl', '--ttl', [CompletionResultType]::ParameterName, 'Multicast TTL')
                [CompletionResult]::new('-d', '-d', [CompletionResultType]::ParameterName, 'Directed Multicast delay')
                [CompletionResult]::new('--delay', '--delay', [CompletionResultType]::ParameterName, 'Directed Multicast delay')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__rpc__send' {
                [CompletionResult]::new('unicast', 'unicast', [CompletionResultType]::ParameterValue, 'Unicast RPC')
                [CompletionResult]::new('multicast', 'multicast', [CompletionResultType]::ParameterValue, 'Multicast RPC')
                [CompletionResult]::new('directed-multicast', 'directed-multicast', [CompletionResultType]::ParameterValue, 'Directed Multicast RPC')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__rpc__send__unicast' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__rpc__send__multicast' {
                [CompletionResult]::new('-g', '-g', [CompletionResultType]::ParameterName, 'Multicast group')
                [CompletionResult]::new('--group', '--group', [CompletionResultType]::ParameterName, 'Multicast group')
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Multicast TTL')
                [CompletionResult]::new('--ttl', '--ttl', [CompletionResultType]::ParameterName, 'Multicast TTL')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__rpc__send__directed-multicast' {
                [CompletionResult]::new('-g', '-g', [CompletionResultType]::ParameterName, 'Multicast group')
                [CompletionResult]::new('--group', '--group', [CompletionResultType]::ParameterName, 'Multicast group')
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Multicast TTL')
                [CompletionResult]::new('--ttl', '--ttl', [CompletionResultType]::ParameterName, 'Multicast TTL')
                [CompletionResult]::new('-d', '-d', [CompletionResultType]::ParameterName, 'Directed Multicast delay')
                [CompletionResult]::new('--delay', '--delay', [CompletionResultType]::ParameterName, 'Directed Multicast delay')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node' {
                [CompletionResult]::new('energy', 'energy', [CompletionResultType]::ParameterValue, 'Perform an energy scan and return ''clear %'' for each channel.')
                [CompletionResult]::new('expect', 'expect', [CompletionResultType]::ParameterValue, 'Expect an RPC by regex, with a timeout')
                [CompletionResult]::new('firmware', 'firmware', [CompletionResultType]::ParameterValue, 'Node firmware commands')
                [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'Read information about the target node')
                [CompletionResult]::new('move', 'move', [CompletionResultType]::ParameterValue, 'Move the node to the destination network')
                [CompletionResult]::new('nvparam', 'nvparam', [CompletionResultType]::ParameterValue, 'Node nvparam commands')
                [CompletionResult]::new('ping', 'ping', [CompletionResultType]::ParameterValue, 'Ping the target node')
                [CompletionResult]::new('reboot', 'reboot', [CompletionResultType]::ParameterValue, 'Reboot the target node')
                [CompletionResult]::new('script', 'script', [CompletionResultType]::ParameterValue, 'Node script commands')
                [CompletionResult]::new('topology', 'topology', [CompletionResultType]::ParameterValue, 'Get local topology from the target node')
                [CompletionResult]::new('call', 'call', [CompletionResultType]::ParameterValue, 'Call an RPC (expect a response)')
                [CompletionResult]::new('send', 'send', [CompletionResultType]::ParameterValue, 'Send an RPC (fire-and-forget)')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__energy' {
                [CompletionResult]::new('-q', '-q', [CompletionResultType]::ParameterName, 'Number of queries to average')
                [CompletionResult]::new('--queries', '--queries', [CompletionResultType]::ParameterName, 'Number of queries to average')
                [CompletionResult]::new('-d', '-d', [CompletionResultType]::ParameterName, 'milliseconds to wait between queries')
                [CompletionResult]::new('--delay', '--delay', [CompletionResultType]::ParameterName, 'milliseconds to wait between queries')
                [CompletionResult]::new('-c', '-c', [CompletionResultType]::ParameterName, 'Cutoff value for the -dBm floor (lower values mean stronger signal)')
                [CompletionResult]::new('--cutoff', '--cutoff', [CompletionResultType]::ParameterName, 'Cutoff value for the -dBm floor (lower values mean stronger signal)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__expect' {
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Seconds to wait for RPC to arrive')
                [CompletionResult]::new('--timeout', '--timeout', [CompletionResultType]::ParameterName, 'Seconds to wait for RPC to arrive')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__firmware' {
                [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'Get firmware info')
                [CompletionResult]::new('upload', 'upload', [CompletionResultType]::ParameterValue, 'Upload firmware to node')
                [CompletionResult]::new('unicast-upload', 'unicast-upload', [CompletionResultType]::ParameterValue, 'Upload firmware to node via unicast (legacy firmware support)')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__firmware__info' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__firmware__upload' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__firmware__unicast-upload' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__info' {
                [CompletionResult]::new('summary', 'summary', [CompletionResultType]::ParameterValue, 'summary')
                [CompletionResult]::new('all', 'all', [CompletionResultType]::ParameterValue, 'all')
                [CompletionResult]::new('device', 'device', [CompletionResultType]::ParameterValue, 'device')
                [CompletionResult]::new('firmware', 'firmware', [CompletionResultType]::ParameterValue, 'firmware')
                [CompletionResult]::new('mcast', 'mcast', [CompletionResultType]::ParameterValue, 'mcast')
                [CompletionResult]::new('mesh', 'mesh', [CompletionResultType]::ParameterValue, 'mesh')
                [CompletionResult]::new('network', 'network', [CompletionResultType]::ParameterValue, 'network')
                [CompletionResult]::new('script', 'script', [CompletionResultType]::ParameterValue, 'script')
                [CompletionResult]::new('security', 'security', [CompletionResultType]::ParameterValue, 'security')
                [CompletionResult]::new('stats', 'stats', [CompletionResultType]::ParameterValue, 'stats')
                [CompletionResult]::new('uart', 'uart', [CompletionResultType]::ParameterValue, 'uart')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__move' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__nvparam' {
                [CompletionResult]::new('all', 'all', [CompletionResultType]::ParameterValue, 'all')
                [CompletionResult]::new('net.network-id', 'net.network-id', [CompletionResultType]::ParameterValue, 'net.network-id')
                [CompletionResult]::new('net.channel', 'net.channel', [CompletionResultType]::ParameterValue, 'net.channel')
                [CompletionResult]::new('net.radio-unicast-retries', 'net.radio-unicast-retries', [CompletionResultType]::ParameterValue, 'net.radio-unicast-retries')
                [CompletionResult]::new('net.radio-lq-threshold', 'net.radio-lq-threshold', [CompletionResultType]::ParameterValue, 'net.radio-lq-threshold')
                [CompletionResult]::new('net.default-radio-rate', 'net.default-radio-rate', [CompletionResultType]::ParameterValue, 'net.default-radio-rate')
                [CompletionResult]::new('device.mac-address', 'device.mac-address', [CompletionResultType]::ParameterValue, 'device.mac-address')
                [CompletionResult]::new('device.mfg-date', 'device.mfg-date', [CompletionResultType]::ParameterValue, 'device.mfg-date')
                [CompletionResult]::new('device.name', 'device.name', [CompletionResultType]::ParameterValue, 'device.name')
                [CompletionResult]::new('device.last-error', 'device.last-error', [CompletionResultType]::ParameterValue, 'device.last-error')
                [CompletionResult]::new('device.type', 'device.type', [CompletionResultType]::ParameterValue, 'device.type')
                [CompletionResult]::new('device.feature-bits', 'device.feature-bits', [CompletionResultType]::ParameterValue, 'device.feature-bits')
                [CompletionResult]::new('device.vornscript-crc', 'device.vornscript-crc', [CompletionResultType]::ParameterValue, 'device.vornscript-crc')
                [CompletionResult]::new('device.platform', 'device.platform', [CompletionResultType]::ParameterValue, 'device.platform')
                [CompletionResult]::new('device.alternate-radio-trim', 'device.alternate-radio-trim', [CompletionResultType]::ParameterValue, 'device.alternate-radio-trim')
                [CompletionResult]::new('device.vendor-config-bits', 'device.vendor-config-bits', [CompletionResultType]::ParameterValue, 'device.vendor-config-bits')
                [CompletionResult]::new('mcast.processed-groups', 'mcast.processed-groups', [CompletionResultType]::ParameterValue, 'mcast.processed-groups')
                [CompletionResult]::new('mcast.forwarded-groups', 'mcast.forwarded-groups', [CompletionResultType]::ParameterValue, 'mcast.forwarded-groups')
                [CompletionResult]::new('mcast.carrier-sense', 'mcast.carrier-sense', [CompletionResultType]::ParameterValue, 'mcast.carrier-sense')
                [CompletionResult]::new('mcast.collision-detection', 'mcast.collision-detection', [CompletionResultType]::ParameterValue, 'mcast.collision-detection')
                [CompletionResult]::new('mcast.collision-avoidance', 'mcast.collision-avoidance', [CompletionResultType]::ParameterValue, 'mcast.collision-avoidance')
                [CompletionResult]::new('mcast.cs-cd-threshold', 'mcast.cs-cd-threshold', [CompletionResultType]::ParameterValue, 'mcast.cs-cd-threshold')
                [CompletionResult]::new('mcast.serial-forwarded-groups', 'mcast.serial-forwarded-groups', [CompletionResultType]::ParameterValue, 'mcast.serial-forwarded-groups')
                [CompletionResult]::new('mcast.csma-settings', 'mcast.csma-settings', [CompletionResultType]::ParameterValue, 'mcast.csma-settings')
                [CompletionResult]::new('uart.default', 'uart.default', [CompletionResultType]::ParameterValue, 'uart.default')
                [CompletionResult]::new('uart.buffering-timeout', 'uart.buffering-timeout', [CompletionResultType]::ParameterValue, 'uart.buffering-timeout')
                [CompletionResult]::new('uart.buffering-threshold', 'uart.buffering-threshold', [CompletionResultType]::ParameterValue, 'uart.buffering-threshold')
                [CompletionResult]::new('uart.intercharacter-timeout', 'uart.intercharacter-timeout', [CompletionResultType]::ParameterValue, 'uart.intercharacter-timeout')
                [CompletionResult]::new('uart.uart0-default-baudrate', 'uart.uart0-default-baudrate', [CompletionResultType]::ParameterValue, 'uart.uart0-default-baudrate')
                [CompletionResult]::new('uart.uart1-default-baudrate', 'uart.uart1-default-baudrate', [CompletionResultType]::ParameterValue, 'uart.uart1-default-baudrate')
                [CompletionResult]::new('mesh.routing.max-timeout', 'mesh.routing.max-timeout', [CompletionResultType]::ParameterValue, 'mesh.routing.max-timeout')
                [CompletionResult]::new('mesh.routing.min-timeout', 'mesh.routing.min-timeout', [CompletionResultType]::ParameterValue, 'mesh.routing.min-timeout')
                [CompletionResult]::new('mesh.routing.new-timeout', 'mesh.routing.new-timeout', [CompletionResultType]::ParameterValue, 'mesh.routing.new-timeout')
                [CompletionResult]::new('mesh.routing.used-timeout', 'mesh.routing.used-timeout', [CompletionResultType]::ParameterValue, 'mesh.routing.used-timeout')
                [CompletionResult]::new('mesh.routing.delete-timeout', 'mesh.routing.delete-timeout', [CompletionResultType]::ParameterValue, 'mesh.routing.delete-timeout')
                [CompletionResult]::new('mesh.routing.rreq-retries', 'mesh.routing.rreq-retries', [CompletionResultType]::ParameterValue, 'mesh.routing.rreq-retries')
                [CompletionResult]::new('mesh.routing.rreq-wait-timeout', 'mesh.routing.rreq-wait-timeout', [CompletionResultType]::ParameterValue, 'mesh.routing.rreq-wait-timeout')
                [CompletionResult]::new('mesh.routing.initial-hop-limit', 'mesh.routing.initial-hop-limit', [CompletionResultType]::ParameterValue, 'mesh.routing.initial-hop-limit')
                [CompletionResult]::new('mesh.routing.max-hop-limit', 'mesh.routing.max-hop-limit', [CompletionResultType]::ParameterValue, 'mesh.routing.max-hop-limit')
                [CompletionResult]::new('mesh.seq-number', 'mesh.seq-number', [CompletionResultType]::ParameterValue, 'mesh.seq-number')
                [CompletionResult]::new('mesh.override', 'mesh.override', [CompletionResultType]::ParameterValue, 'mesh.override')
                [CompletionResult]::new('mesh.penalty-lq-threshold', 'mesh.penalty-lq-threshold', [CompletionResultType]::ParameterValue, 'mesh.penalty-lq-threshold')
                [CompletionResult]::new('mesh.rejection-lq-threshold', 'mesh.rejection-lq-threshold', [CompletionResultType]::ParameterValue, 'mesh.rejection-lq-threshold')
                [CompletionResult]::new('security.enable-encryption', 'security.enable-encryption', [CompletionResultType]::ParameterValue, 'security.enable-encryption')
                [CompletionResult]::new('security.encryption-key', 'security.encryption-key', [CompletionResultType]::ParameterValue, 'security.encryption-key')
                [CompletionResult]::new('security.lockdown-bitmask', 'security.lockdown-bitmask', [CompletionResultType]::ParameterValue, 'security.lockdown-bitmask')
                [CompletionResult]::new('max-loyalty', 'max-loyalty', [CompletionResultType]::ParameterValue, 'max-loyalty')
                [CompletionResult]::new('remaining-reboots', 'remaining-reboots', [CompletionResultType]::ParameterValue, 'remaining-reboots')
                [CompletionResult]::new('clock-regulator', 'clock-regulator', [CompletionResultType]::ParameterValue, 'clock-regulator')
                [CompletionResult]::new('radio-calibration', 'radio-calibration', [CompletionResultType]::ParameterValue, 'radio-calibration')
                [CompletionResult]::new('tx-power-limit', 'tx-power-limit', [CompletionResultType]::ParameterValue, 'tx-power-limit')
                [CompletionResult]::new('0', '0', [CompletionResultType]::ParameterValue, '0')
                [CompletionResult]::new('1', '1', [CompletionResultType]::ParameterValue, '1')
                [CompletionResult]::new('2', '2', [CompletionResultType]::ParameterValue, '2')
                [CompletionResult]::new('3', '3', [CompletionResultType]::ParameterValue, '3')
                [CompletionResult]::new('4', '4', [CompletionResultType]::ParameterValue, '4')
                [CompletionResult]::new('5', '5', [CompletionResultType]::ParameterValue, '5')
                [CompletionResult]::new('6', '6', [CompletionResultType]::ParameterValue, '6')
                [CompletionResult]::new('7', '7', [CompletionResultType]::ParameterValue, '7')
                [CompletionResult]::new('8', '8', [CompletionResultType]::ParameterValue, '8')
                [CompletionResult]::new('9', '9', [CompletionResultType]::ParameterValue, '9')
                [CompletionResult]::new('10', '10', [CompletionResultType]::ParameterValue, '10')
                [CompletionResult]::new('11', '11', [CompletionResultType]::ParameterValue, '11')
                [CompletionResult]::new('12', '12', [CompletionResultType]::ParameterValue, '12')
                [CompletionResult]::new('13', '13', [CompletionResultType]::ParameterValue, '13')
                [CompletionResult]::new('14', '14', [CompletionResultType]::ParameterValue, '14')
                [CompletionResult]::new('15', '15', [CompletionResultType]::ParameterValue, '15')
                [CompletionResult]::new('16', '16', [CompletionResultType]::ParameterValue, '16')
                [CompletionResult]::new('17', '17', [CompletionResultType]::ParameterValue, '17')
                [CompletionResult]::new('18', '18', [CompletionResultType]::ParameterValue, '18')
                [CompletionResult]::new('19', '19', [CompletionResultType]::ParameterValue, '19')
                [CompletionResult]::new('20', '20', [CompletionResultType]::ParameterValue, '20')
                [CompletionResult]::new('21', '21', [CompletionResultType]::ParameterValue, '21')
                [CompletionResult]::new('22', '22', [CompletionResultType]::ParameterValue, '22')
                [CompletionResult]::new('23', '23', [CompletionResultType]::ParameterValue, '23')
                [CompletionResult]::new('24', '24', [CompletionResultType]::ParameterValue, '24')
                [CompletionResult]::new('25', '25', [CompletionResultType]::ParameterValue, '25')
                [CompletionResult]::new('26', '26', [CompletionResultType]::ParameterValue, '26')
                [CompletionResult]::new('27', '27', [CompletionResultType]::ParameterValue, '27')
                [CompletionResult]::new('28', '28', [CompletionResultType]::ParameterValue, '28')
                [CompletionResult]::new('29', '29', [CompletionResultType]::ParameterValue, '29')
                [CompletionResult]::new('30', '30', [CompletionResultType]::ParameterValue, '30')
                [CompletionResult]::new('31', '31', [CompletionResultType]::ParameterValue, '31')
                [CompletionResult]::new('32', '32', [CompletionResultType]::ParameterValue, '32')
                [CompletionResult]::new('33', '33', [CompletionResultType]::ParameterValue, '33')
                [CompletionResult]::new('34', '34', [CompletionResultType]::ParameterValue, '34')
                [CompletionResult]::new('35', '35', [CompletionResultType]::ParameterValue, '35')
                [CompletionResult]::new('36', '36', [CompletionResultType]::ParameterValue, '36')
                [CompletionResult]::new('37', '37', [CompletionResultType]::ParameterValue, '37')
                [CompletionResult]::new('38', '38', [CompletionResultType]::ParameterValue, '38')
                [CompletionResult]::new('39', '39', [CompletionResultType]::ParameterValue, '39')
                [CompletionResult]::new('40', '40', [CompletionResultType]::ParameterValue, '40')
                [CompletionResult]::new('41', '41', [CompletionResultType]::ParameterValue, '41')
                [CompletionResult]::new('42', '42', [CompletionResultType]::ParameterValue, '42')
                [CompletionResult]::new('43', '43', [CompletionResultType]::ParameterValue, '43')
                [CompletionResult]::new('44', '44', [CompletionResultType]::ParameterValue, '44')
                [CompletionResult]::new('45', '45', [CompletionResultType]::ParameterValue, '45')
                [CompletionResult]::new('46', '46', [CompletionResultType]::ParameterValue, '46')
                [CompletionResult]::new('47', '47', [CompletionResultType]::ParameterValue, '47')
                [CompletionResult]::new('48', '48', [CompletionResultType]::ParameterValue, '48')
                [CompletionResult]::new('49', '49', [CompletionResultType]::ParameterValue, '49')
                [CompletionResult]::new('50', '50', [CompletionResultType]::ParameterValue, '50')
                [CompletionResult]::new('51', '51', [CompletionResultType]::ParameterValue, '51')
                [CompletionResult]::new('52', '52', [CompletionResultType]::ParameterValue, '52')
                [CompletionResult]::new('53', '53', [CompletionResultType]::ParameterValue, '53')
                [CompletionResult]::new('54', '54', [CompletionResultType]::ParameterValue, '54')
                [CompletionResult]::new('55', '55', [CompletionResultType]::ParameterValue, '55')
                [CompletionResult]::new('56', '56', [CompletionResultType]::ParameterValue, '56')
                [CompletionResult]::new('57', '57', [CompletionResultType]::ParameterValue, '57')
                [CompletionResult]::new('58', '58', [CompletionResultType]::ParameterValue, '58')
                [CompletionResult]::new('59', '59', [CompletionResultType]::ParameterValue, '59')
                [CompletionResult]::new('60', '60', [CompletionResultType]::ParameterValue, '60')
                [CompletionResult]::new('61', '61', [CompletionResultType]::ParameterValue, '61')
                [CompletionResult]::new('62', '62', [CompletionResultType]::ParameterValue, '62')
                [CompletionResult]::new('63', '63', [CompletionResultType]::ParameterValue, '63')
                [CompletionResult]::new('64', '64', [CompletionResultType]::ParameterValue, '64')
                [CompletionResult]::new('65', '65', [CompletionResultType]::ParameterValue, '65')
                [CompletionResult]::new('66', '66', [CompletionResultType]::ParameterValue, '66')
                [CompletionResult]::new('67', '67', [CompletionResultType]::ParameterValue, '67')
                [CompletionResult]::new('68', '68', [CompletionResultType]::ParameterValue, '68')
                [CompletionResult]::new('69', '69', [CompletionResultType]::ParameterValue, '69')
                [CompletionResult]::new('70', '70', [CompletionResultType]::ParameterValue, '70')
                [CompletionResult]::new('71', '71', [CompletionResultType]::ParameterValue, '71')
                [CompletionResult]::new('72', '72', [CompletionResultType]::ParameterValue, '72')
                [CompletionResult]::new('73', '73', [CompletionResultType]::ParameterValue, '73')
                [CompletionResult]::new('74', '74', [CompletionResultType]::ParameterValue, '74')
                [CompletionResult]::new('75', '75', [CompletionResultType]::ParameterValue, '75')
                [CompletionResult]::new('76', '76', [CompletionResultType]::ParameterValue, '76')
                [CompletionResult]::new('77', '77', [CompletionResultType]::ParameterValue, '77')
                [CompletionResult]::new('78', '78', [CompletionResultType]::ParameterValue, '78')
                [CompletionResult]::new('79', '79', [CompletionResultType]::ParameterValue, '79')
                [CompletionResult]::new('80', '80', [CompletionResultType]::ParameterValue, '80')
                [CompletionResult]::new('81', '81', [CompletionResultType]::ParameterValue, '81')
                [CompletionResult]::new('82', '82', [CompletionResultType]::ParameterValue, '82')
                [CompletionResult]::new('83', '83', [CompletionResultType]::ParameterValue, '83')
                [CompletionResult]::new('84', '84', [CompletionResultType]::ParameterValue, '84')
                [CompletionResult]::new('85', '85', [CompletionResultType]::ParameterValue, '85')
                [CompletionResult]::new('86', '86', [CompletionResultType]::ParameterValue, '86')
                [CompletionResult]::new('87', '87', [CompletionResultType]::ParameterValue, '87')
                [CompletionResult]::new('88', '88', [CompletionResultType]::ParameterValue, '88')
                [CompletionResult]::new('89', '89', [CompletionResultType]::ParameterValue, '89')
                [CompletionResult]::new('90', '90', [CompletionResultType]::ParameterValue, '90')
                [CompletionResult]::new('91', '91', [CompletionResultType]::ParameterValue, '91')
                [CompletionResult]::new('92', '92', [CompletionResultType]::ParameterValue, '92')
                [CompletionResult]::new('93', '93', [CompletionResultType]::ParameterValue, '93')
                [CompletionResult]::new('94', '94', [CompletionResultType]::ParameterValue, '94')
                [CompletionResult]::new('95', '95', [CompletionResultType]::ParameterValue, '95')
                [CompletionResult]::new('96', '96', [CompletionResultType]::ParameterValue, '96')
                [CompletionResult]::new('97', '97', [CompletionResultType]::ParameterValue, '97')
                [CompletionResult]::new('98', '98', [CompletionResultType]::ParameterValue, '98')
                [CompletionResult]::new('99', '99', [CompletionResultType]::ParameterValue, '99')
                [CompletionResult]::new('100', '100', [CompletionResultType]::ParameterValue, '100')
                [CompletionResult]::new('101', '101', [CompletionResultType]::ParameterValue, '101')
                [CompletionResult]::new('102', '102', [CompletionResultType]::ParameterValue, '102')
                [CompletionResult]::new('103', '103', [CompletionResultType]::ParameterValue, '103')
                [CompletionResult]::new('104', '104', [CompletionResultType]::ParameterValue, '104')
                [CompletionResult]::new('105', '105', [CompletionResultType]::ParameterValue, '105')
                [CompletionResult]::new('106', '106', [CompletionResultType]::ParameterValue, '106')
                [CompletionResult]::new('107', '107', [CompletionResultType]::ParameterValue, '107')
                [CompletionResult]::new('108', '108', [CompletionResultType]::ParameterValue, '108')
                [CompletionResult]::new('109', '109', [CompletionResultType]::ParameterValue, '109')
                [CompletionResult]::new('110', '110', [CompletionResultType]::ParameterValue, '110')
                [CompletionResult]::new('111', '111', [CompletionResultType]::ParameterValue, '111')
                [CompletionResult]::new('112', '112', [CompletionResultType]::ParameterValue, '112')
                [CompletionResult]::new('113', '113', [CompletionResultType]::ParameterValue, '113')
                [CompletionResult]::new('114', '114', [CompletionResultType]::ParameterValue, '114')
                [CompletionResult]::new('115', '115', [CompletionResultType]::ParameterValue, '115')
                [CompletionResult]::new('116', '116', [CompletionResultType]::ParameterValue, '116')
                [CompletionResult]::new('117', '117', [CompletionResultType]::ParameterValue, '117')
                [CompletionResult]::new('118', '118', [CompletionResultType]::ParameterValue, '118')
                [CompletionResult]::new('119', '119', [CompletionResultType]::ParameterValue, '119')
                [CompletionResult]::new('120', '120', [CompletionResultType]::ParameterValue, '120')
                [CompletionResult]::new('121', '121', [CompletionResultType]::ParameterValue, '121')
                [CompletionResult]::new('122', '122', [CompletionResultType]::ParameterValue, '122')
                [CompletionResult]::new('123', '123', [CompletionResultType]::ParameterValue, '123')
                [CompletionResult]::new('124', '124', [CompletionResultType]::ParameterValue, '124')
                [CompletionResult]::new('125', '125', [CompletionResultType]::ParameterValue, '125')
                [CompletionResult]::new('126', '126', [CompletionResultType]::ParameterValue, '126')
                [CompletionResult]::new('127', '127', [CompletionResultType]::ParameterValue, '127')
                [CompletionResult]::new('128', '128', [CompletionResultType]::ParameterValue, '128')
                [CompletionResult]::new('129', '129', [CompletionResultType]::ParameterValue, '129')
                [CompletionResult]::new('130', '130', [CompletionResultType]::ParameterValue, '130')
                [CompletionResult]::new('131', '131', [CompletionResultType]::ParameterValue, '131')
                [CompletionResult]::new('132', '132', [CompletionResultType]::ParameterValue, '132')
                [CompletionResult]::new('133', '133', [CompletionResultType]::ParameterValue, '133')
                [CompletionResult]::new('134', '134', [CompletionResultType]::ParameterValue, '134')
                [CompletionResult]::new('135', '135', [CompletionResultType]::ParameterValue, '135')
                [CompletionResult]::new('136', '136', [CompletionResultType]::ParameterValue, '136')
                [CompletionResult]::new('137', '137', [CompletionResultType]::ParameterValue, '137')
                [CompletionResult]::new('138', '138', [CompletionResultType]::ParameterValue, '138')
                [CompletionResult]::new('139', '139', [CompletionResultType]::ParameterValue, '139')
                [CompletionResult]::new('140', '140', [CompletionResultType]::ParameterValue, '140')
                [CompletionResult]::new('141', '141', [CompletionResultType]::ParameterValue, '141')
                [CompletionResult]::new('142', '142', [CompletionResultType]::ParameterValue, '142')
                [CompletionResult]::new('143', '143', [CompletionResultType]::ParameterValue, '143')
                [CompletionResult]::new('144', '144', [CompletionResultType]::ParameterValue, '144')
                [CompletionResult]::new('145', '145', [CompletionResultType]::ParameterValue, '145')
                [CompletionResult]::new('146', '146', [CompletionResultType]::ParameterValue, '146')
                [CompletionResult]::new('147', '147', [CompletionResultType]::ParameterValue, '147')
                [CompletionResult]::new('148', '148', [CompletionResultType]::ParameterValue, '148')
                [CompletionResult]::new('149', '149', [CompletionResultType]::ParameterValue, '149')
                [CompletionResult]::new('150', '150', [CompletionResultType]::ParameterValue, '150')
                [CompletionResult]::new('151', '151', [CompletionResultType]::ParameterValue, '151')
                [CompletionResult]::new('152', '152', [CompletionResultType]::ParameterValue, '152')
                [CompletionResult]::new('153', '153', [CompletionResultType]::ParameterValue, '153')
                [CompletionResult]::new('154', '154', [CompletionResultType]::ParameterValue, '154')
                [CompletionResult]::new('155', '155', [CompletionResultType]::ParameterValue, '155')
                [CompletionResult]::new('156', '156', [CompletionResultType]::ParameterValue, '156')
                [CompletionResult]::new('157', '157', [CompletionResultType]::ParameterValue, '157')
                [CompletionResult]::new('158', '158', [CompletionResultType]::ParameterValue, '158')
                [CompletionResult]::new('159', '159', [CompletionResultType]::ParameterValue, '159')
                [CompletionResult]::new('160', '160', [CompletionResultType]::ParameterValue, '160')
                [CompletionResult]::new('161', '161', [CompletionResultType]::ParameterValue, '161')
                [CompletionResult]::new('162', '162', [CompletionResultType]::ParameterValue, '162')
                [CompletionResult]::new('163', '163', [CompletionResultType]::ParameterValue, '163')
                [CompletionResult]::new('164', '164', [CompletionResultType]::ParameterValue, '164')
                [CompletionResult]::new('165', '165', [CompletionResultType]::ParameterValue, '165')
                [CompletionResult]::new('166', '166', [CompletionResultType]::ParameterValue, '166')
                [CompletionResult]::new('167', '167', [CompletionResultType]::ParameterValue, '167')
                [CompletionResult]::new('168', '168', [CompletionResultType]::ParameterValue, '168')
                [CompletionResult]::new('169', '169', [CompletionResultType]::ParameterValue, '169')
                [CompletionResult]::new('170', '170', [CompletionResultType]::ParameterValue, '170')
                [CompletionResult]::new('171', '171', [CompletionResultType]::ParameterValue, '171')
                [CompletionResult]::new('172', '172', [CompletionResultType]::ParameterValue, '172')
                [CompletionResult]::new('173', '173', [CompletionResultType]::ParameterValue, '173')
                [CompletionResult]::new('174', '174', [CompletionResultType]::ParameterValue, '174')
                [CompletionResult]::new('175', '175', [CompletionResultType]::ParameterValue, '175')
                [CompletionResult]::new('176', '176', [CompletionResultType]::ParameterValue, '176')
                [CompletionResult]::new('177', '177', [CompletionResultType]::ParameterValue, '177')
                [CompletionResult]::new('178', '178', [CompletionResultType]::ParameterValue, '178')
                [CompletionResult]::new('179', '179', [CompletionResultType]::ParameterValue, '179')
                [CompletionResult]::new('180', '180', [CompletionResultType]::ParameterValue, '180')
                [CompletionResult]::new('181', '181', [CompletionResultType]::ParameterValue, '181')
                [CompletionResult]::new('182', '182', [CompletionResultType]::ParameterValue, '182')
                [CompletionResult]::new('183', '183', [CompletionResultType]::ParameterValue, '183')
                [CompletionResult]::new('184', '184', [CompletionResultType]::ParameterValue, '184')
                [CompletionResult]::new('185', '185', [CompletionResultType]::ParameterValue, '185')
                [CompletionResult]::new('186', '186', [CompletionResultType]::ParameterValue, '186')
                [CompletionResult]::new('187', '187', [CompletionResultType]::ParameterValue, '187')
                [CompletionResult]::new('188', '188', [CompletionResultType]::ParameterValue, '188')
                [CompletionResult]::new('189', '189', [CompletionResultType]::ParameterValue, '189')
                [CompletionResult]::new('190', '190', [CompletionResultType]::ParameterValue, '190')
                [CompletionResult]::new('191', '191', [CompletionResultType]::ParameterValue, '191')
                [CompletionResult]::new('192', '192', [CompletionResultType]::ParameterValue, '192')
                [CompletionResult]::new('193', '193', [CompletionResultType]::ParameterValue, '193')
                [CompletionResult]::new('194', '194', [CompletionResultType]::ParameterValue, '194')
                [CompletionResult]::new('195', '195', [CompletionResultType]::ParameterValue, '195')
                [CompletionResult]::new('196', '196', [CompletionResultType]::ParameterValue, '196')
                [CompletionResult]::new('197', '197', [CompletionResultType]::ParameterValue, '197')
                [CompletionResult]::new('198', '198', [CompletionResultType]::ParameterValue, '198')
                [CompletionResult]::new('199', '199', [CompletionResultType]::ParameterValue, '199')
                [CompletionResult]::new('200', '200', [CompletionResultType]::ParameterValue, '200')
                [CompletionResult]::new('201', '201', [CompletionResultType]::ParameterValue, '201')
                [CompletionResult]::new('202', '202', [CompletionResultType]::ParameterValue, '202')
                [CompletionResult]::new('203', '203', [CompletionResultType]::ParameterValue, '203')
                [CompletionResult]::new('204', '204', [CompletionResultType]::ParameterValue, '204')
                [CompletionResult]::new('205', '205', [CompletionResultType]::ParameterValue, '205')
                [CompletionResult]::new('206', '206', [CompletionResultType]::ParameterValue, '206')
                [CompletionResult]::new('207', '207', [CompletionResultType]::ParameterValue, '207')
                [CompletionResult]::new('208', '208', [CompletionResultType]::ParameterValue, '208')
                [CompletionResult]::new('209', '209', [CompletionResultType]::ParameterValue, '209')
                [CompletionResult]::new('210', '210', [CompletionResultType]::ParameterValue, '210')
                [CompletionResult]::new('211', '211', [CompletionResultType]::ParameterValue, '211')
                [CompletionResult]::new('212', '212', [CompletionResultType]::ParameterValue, '212')
                [CompletionResult]::new('213', '213', [CompletionResultType]::ParameterValue, '213')
                [CompletionResult]::new('214', '214', [CompletionResultType]::ParameterValue, '214')
                [CompletionResult]::new('215', '215', [CompletionResultType]::ParameterValue, '215')
                [CompletionResult]::new('216', '216', [CompletionResultType]::ParameterValue, '216')
                [CompletionResult]::new('217', '217', [CompletionResultType]::ParameterValue, '217')
                [CompletionResult]::new('218', '218', [CompletionResultType]::ParameterValue, '218')
                [CompletionResult]::new('219', '219', [CompletionResultType]::ParameterValue, '219')
                [CompletionResult]::new('220', '220', [CompletionResultType]::ParameterValue, '220')
                [CompletionResult]::new('221', '221', [CompletionResultType]::ParameterValue, '221')
                [CompletionResult]::new('222', '222', [CompletionResultType]::ParameterValue, '222')
                [CompletionResult]::new('223', '223', [CompletionResultType]::ParameterValue, '223')
                [CompletionResult]::new('224', '224', [CompletionResultType]::ParameterValue, '224')
                [CompletionResult]::new('225', '225', [CompletionResultType]::ParameterValue, '225')
                [CompletionResult]::new('226', '226', [CompletionResultType]::ParameterValue, '226')
                [CompletionResult]::new('227', '227', [CompletionResultType]::ParameterValue, '227')
                [CompletionResult]::new('228', '228', [CompletionResultType]::ParameterValue, '228')
                [CompletionResult]::new('229', '229', [CompletionResultType]::ParameterValue, '229')
                [CompletionResult]::new('230', '230', [CompletionResultType]::ParameterValue, '230')
                [CompletionResult]::new('231', '231', [CompletionResultType]::ParameterValue, '231')
                [CompletionResult]::new('232', '232', [CompletionResultType]::ParameterValue, '232')
                [CompletionResult]::new('233', '233', [CompletionResultType]::ParameterValue, '233')
                [CompletionResult]::new('234', '234', [CompletionResultType]::ParameterValue, '234')
                [CompletionResult]::new('235', '235', [CompletionResultType]::ParameterValue, '235')
                [CompletionResult]::new('236', '236', [CompletionResultType]::ParameterValue, '236')
                [CompletionResult]::new('237', '237', [CompletionResultType]::ParameterValue, '237')
                [CompletionResult]::new('238', '238', [CompletionResultType]::ParameterValue, '238')
                [CompletionResult]::new('239', '239', [CompletionResultType]::ParameterValue, '239')
                [CompletionResult]::new('240', '240', [CompletionResultType]::ParameterValue, '240')
                [CompletionResult]::new('241', '241', [CompletionResultType]::ParameterValue, '241')
                [CompletionResult]::new('242', '242', [CompletionResultType]::ParameterValue, '242')
                [CompletionResult]::new('243', '243', [CompletionResultType]::ParameterValue, '243')
                [CompletionResult]::new('244', '244', [CompletionResultType]::ParameterValue, '244')
                [CompletionResult]::new('245', '245', [CompletionResultType]::ParameterValue, '245')
                [CompletionResult]::new('246', '246', [CompletionResultType]::ParameterValue, '246')
                [CompletionResult]::new('247', '247', [CompletionResultType]::ParameterValue, '247')
                [CompletionResult]::new('248', '248', [CompletionResultType]::ParameterValue, '248')
                [CompletionResult]::new('249', '249', [CompletionResultType]::ParameterValue, '249')
                [CompletionResult]::new('250', '250', [CompletionResultType]::ParameterValue, '250')
                [CompletionResult]::new('251', '251', [CompletionResultType]::ParameterValue, '251')
                [CompletionResult]::new('252', '252', [CompletionResultType]::ParameterValue, '252')
                [CompletionResult]::new('253', '253', [CompletionResultType]::ParameterValue, '253')
                [CompletionResult]::new('254', '254', [CompletionResultType]::ParameterValue, '254')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__ping' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__reboot' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__script' {
                [CompletionResult]::new('info', 'info', [CompletionResultType]::ParameterValue, 'Get script info')
                [CompletionResult]::new('erase', 'erase', [CompletionResultType]::ParameterValue, 'Erase script from node')
                [CompletionResult]::new('upload', 'upload', [CompletionResultType]::ParameterValue, 'Upload script to node')
                [CompletionResult]::new('unicast-upload', 'unicast-upload', [CompletionResultType]::ParameterValue, 'Upload script to node via unicast (legacy firmware support)')
                [CompletionResult]::new('turboload', 'turboload', [CompletionResultType]::ParameterValue, 'Upload script to node w/ UART speed boost (only for MG24 direct over UART, must erase first)')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__script__info' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__script__erase' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__script__upload' {
                [CompletionResult]::new('-E', '-E', [CompletionResultType]::ParameterName, 'Skip the initial eraseImage()')
                [CompletionResult]::new('--skip-erase', '--skip-erase', [CompletionResultType]::ParameterName, 'Skip the initial eraseImage()')
                [CompletionResult]::new('-C', '-C', [CompletionResultType]::ParameterName, 'Skip the post-upgrade CRC check')
                [CompletionResult]::new('--skip-crc', '--skip-crc', [CompletionResultType]::ParameterName, 'Skip the post-upgrade CRC check')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__script__unicast-upload' {
                [CompletionResult]::new('-E', '-E', [CompletionResultType]::ParameterName, 'Skip the initial eraseImage()')
                [CompletionResult]::new('--skip-erase', '--skip-erase', [CompletionResultType]::ParameterName, 'Skip the initial eraseImage()')
                [CompletionResult]::new('-C', '-C', [CompletionResultType]::ParameterName, 'Skip the post-upgrade CRC check')
                [CompletionResult]::new('--skip-crc', '--skip-crc', [CompletionResultType]::ParameterName, 'Skip the post-upgrade CRC check')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__script__turboload' {
                [CompletionResult]::new('-b', '-b', [CompletionResultType]::ParameterName, 'Baud rate to use for turbo')
                [CompletionResult]::new('--baud-rate', '--baud-rate', [CompletionResultType]::ParameterName, 'Baud rate to use for turbo')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__topology' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__call' {
                [CompletionResult]::new('unicast', 'unicast', [CompletionResultType]::ParameterValue, 'Unicast RPC')
                [CompletionResult]::new('directed-multicast', 'directed-multicast', [CompletionResultType]::ParameterValue, 'Directed Multicast RPC')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__call__unicast' {
                [CompletionResult]::new('-c', '-c', [CompletionResultType]::ParameterName, 'Callback name')
                [CompletionResult]::new('--callback', '--callback', [CompletionResultType]::ParameterName, 'Callback name')
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'Callback reply timeout/wait between attempts (ms)')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'Callback reply timeout/wait between attempts (ms)')
                [CompletionResult]::new('-a', '-a', [CompletionResultType]::ParameterName, 'Number of attempts')
                [CompletionResult]::new('--attempts', '--attempts', [CompletionResultType]::ParameterName, 'Number of attempts')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__call__directed-multicast' {
                [CompletionResult]::new('-c', '-c', [CompletionResultType]::ParameterName, 'Callback name')
                [CompletionResult]::new('--callback', '--callback', [CompletionResultType]::ParameterName, 'Callback name')
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'Callback reply timeout/wait between attempts (ms)')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'Callback reply timeout/wait between attempts (ms)')
                [CompletionResult]::new('-a', '-a', [CompletionResultType]::ParameterName, 'Number of attempts')
                [CompletionResult]::new('--attempts', '--attempts', [CompletionResultType]::ParameterName, 'Number of attempts')
                [CompletionResult]::new('-g', '-g', [CompletionResultType]::ParameterName, 'Multicast group')
                [CompletionResult]::new('--group', '--group', [CompletionResultType]::ParameterName, 'Multicast group')
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Multicast TTL')
                [CompletionResult]::new('--ttl', '--ttl', [CompletionResultType]::ParameterName, 'Multicast TTL')
                [CompletionResult]::new('-d', '-d', [CompletionResultType]::ParameterName, 'Directed Multicast delay')
                [CompletionResult]::new('--delay', '--delay', [CompletionResultType]::ParameterName, 'Directed Multicast delay')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__send' {
                [CompletionResult]::new('unicast', 'unicast', [CompletionResultType]::ParameterValue, 'Unicast RPC')
                [CompletionResult]::new('directed-multicast', 'directed-multicast', [CompletionResultType]::ParameterValue, 'Directed Multicast RPC')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__send__unicast' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__node__send__directed-multicast' {
                [CompletionResult]::new('-g', '-g', [CompletionResultType]::ParameterName, 'Multicast group')
                [CompletionResult]::new('--group', '--group', [CompletionResultType]::ParameterName, 'Multicast group')
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Multicast TTL')
                [CompletionResult]::new('--ttl', '--ttl', [CompletionResultType]::ParameterName, 'Multicast TTL')
                [CompletionResult]::new('-d', '-d', [CompletionResultType]::ParameterName, 'Directed Multicast delay')
                [CompletionResult]::new('--delay', '--delay', [CompletionResultType]::ParameterName, 'Directed Multicast delay')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__network' {
                [CompletionResult]::new('expect', 'expect', [CompletionResultType]::ParameterValue, 'Expect a single RPC by regex, with a timeout')
                [CompletionResult]::new('listen', 'listen', [CompletionResultType]::ParameterValue, 'Listen for RPCS from the network (limited RPC sniffer)')
                [CompletionResult]::new('ping', 'ping', [CompletionResultType]::ParameterValue, 'Ping the network')
                [CompletionResult]::new('sniff', 'sniff', [CompletionResultType]::ParameterValue, 'Listen for packets from the network (limited sniffer)')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__network__expect' {
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Seconds to wait for the RPC to arrive')
                [CompletionResult]::new('--timeout', '--timeout', [CompletionResultType]::ParameterName, 'Seconds to wait for the RPC to arrive')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__network__listen' {
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Seconds to listen for RPCs to arrive')
                [CompletionResult]::new('--timeout', '--timeout', [CompletionResultType]::ParameterName, 'Seconds to listen for RPCs to arrive')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__network__ping' {
                [CompletionResult]::new('-c', '-c', [CompletionResultType]::ParameterName, 'Number of pings to send')
                [CompletionResult]::new('--count', '--count', [CompletionResultType]::ParameterName, 'Number of pings to send')
                [CompletionResult]::new('-i', '-i', [CompletionResultType]::ParameterName, 'Seconds between pings')
                [CompletionResult]::new('--interval', '--interval', [CompletionResultType]::ParameterName, 'Seconds between pings')
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'TTL to use')
                [CompletionResult]::new('--ttl', '--ttl', [CompletionResultType]::ParameterName, 'TTL to use')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__network__sniff' {
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Seconds to wait for packets to arrive')
                [CompletionResult]::new('--timeout', '--timeout', [CompletionResultType]::ParameterName, 'Seconds to wait for packets to arrive')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__recover' {
                [CompletionResult]::new('firmware', 'firmware', [CompletionResultType]::ParameterValue, 'Load firmware via bootloader')
                [CompletionResult]::new('erase-script', 'erase-script', [CompletionResultType]::ParameterValue, 'Erase Vornscript script via bootloader')
                [CompletionResult]::new('default-nvparam', 'default-nvparam', [CompletionResultType]::ParameterValue, 'Factory default NVParams via bootloader')
                [CompletionResult]::new('reset', 'reset', [CompletionResultType]::ParameterValue, 'Reset node')
                [CompletionResult]::new('unbrick', 'unbrick', [CompletionResultType]::ParameterValue, 'Erase script and Factory default NVParams via bootloader')
                [CompletionResult]::new('help', 'help', [CompletionResultType]::ParameterValue, 'Print this message or the help of the given subcommand(s)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__recover__firmware' {
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__recover__script' {
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__recover__erase-script' {
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__recover__default-nvparam' {
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__recover__reset' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__recover__wait' {
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('-t', '-t', [CompletionResultType]::ParameterName, 'Seconds to wait (does not exit bootloader)')
                [CompletionResult]::new('--timeout', '--timeout', [CompletionResultType]::ParameterName, 'Seconds to wait (does not exit bootloader)')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__recover__id' {
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('-E', '-E', [CompletionResultType]::ParameterName, 'Skips entering bootloader')
                [CompletionResult]::new('--skip-enter', '--skip-enter', [CompletionResultType]::ParameterName, 'Skips entering bootloader')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__recover__enter' {
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__recover__unbrick' {
                [CompletionResult]::new('-w', '-w', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--wait', '--wait', [CompletionResultType]::ParameterName, 'seconds to wait for reset')
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
            'ostrel__xyzzy' {
                [CompletionResult]::new('--rcfile', '--rcfile', [CompletionResultType]::ParameterName, 'The path to the config DB to use')
                [CompletionResult]::new('-p', '-p', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('--profile', '--profile', [CompletionResultType]::ParameterName, 'The profile (connection) to use')
                [CompletionResult]::new('-n', '-n', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('--network', '--network', [CompletionResultType]::ParameterName, 'The network (communication settings) to use')
                [CompletionResult]::new('-o', '-o', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('--output-format', '--output-format', [CompletionResultType]::ParameterName, 'Sets the output format')
                [CompletionResult]::new('-l', '-l', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('--log-level', '--log-level', [CompletionResultType]::ParameterName, 'Sets the logging level')
                [CompletionResult]::new('-h', '-h', [CompletionResultType]::ParameterName, 'Print help')
                [CompletionResult]::new('--help', '--help', [CompletionResultType]::ParameterName, 'Print help')
                break
            }
        }
    })
    $completions | Where-Object { $_.CompletionText.StartsWith($wordToComplete, [StringComparison]::Ordinal) }
}
